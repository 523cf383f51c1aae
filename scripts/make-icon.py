#!/usr/bin/env python3
"""Regenerates the terminal's icon files from their SVG source.

Renders terminal-app/resources/icon/icon-terminal-ge.svg at 256, 64, 48, 32
and 16 pixels (rsvg-convert, Debian package librsvg2-bin) and packs the five
PNG images, largest first, into icon-terminal-ge.ico. The generated files are
committed, so building the terminal needs no image tools; run this after
changing the SVG.
"""
import pathlib
import struct
import subprocess

SIZES = (256, 64, 48, 32, 16)
ICON_DIR = pathlib.Path(__file__).resolve().parent.parent / "terminal-app" / "resources" / "icon"
SOURCE = ICON_DIR / "icon-terminal-ge.svg"


def render(size: int) -> bytes:
    out = ICON_DIR / f"icon-terminal-ge-{size}.png"
    subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", str(out), str(SOURCE)], check=True)
    return out.read_bytes()


def pack_ico(images: list) -> bytes:
    """An icon directory (reserved 0, type 1, count) with one 16-byte entry
    per image, then the PNG images one after another."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, data = b"", b""
    for size, png in images:
        side = 0 if size == 256 else size  # one byte: 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(png), offset + len(data))
        data += png
    return header + entries + data


def main() -> None:
    images = [(size, render(size)) for size in SIZES]
    (ICON_DIR / "icon-terminal-ge.ico").write_bytes(pack_ico(images))


if __name__ == "__main__":
    main()
