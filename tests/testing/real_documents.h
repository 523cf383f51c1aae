// Documents made by real, independent tools for the intake tests and the
// benchmarks: pictures of a QR code (librsvg draws the terminal's own SVG,
// ImageMagick turns it into a photo) and invoices printed to PDF by headless
// Chromium from HTML.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "phases/qr_code.h"
#include "support/strings.h"
#include "testing/external_tools.h"

namespace vel::testing {

// Runs a tool and returns its failure text, "" on success.
inline std::string RunToolOrExplain(const std::vector<std::string>& argv, const ScratchDir& dir) {
  const ToolRun r = RunTool(argv, dir.path());
  return r.ExitCode == 0 ? "" : argv[0] + ": " + r.Output;
}

// The bytes of a picture of `text` as the terminal's scannable QR code:
// "clean.png" drawn `width` pixels wide, or a photo ("photo.png",
// "photo.jpg", "photo.webp"): scaled by 170 %, turned by 4 degrees onto
// white paper, grainy, a JPEG with its compression artefacts. "" when a
// tool failed (`why` says which).
inline std::string QRPicture(const std::string& text, const std::string& kind, const ScratchDir& dir,
                             std::string* why, int width = 300) {
  Result<std::string> svg = phases::BuildScannableQRCodeSVG(text);
  if (!svg.ok()) return *why = svg.message(), "";
  WriteFile(dir.file("code.svg"), *svg);
  *why = RunToolOrExplain(
      {"rsvg-convert", "-w", std::to_string(width), "-o", dir.file("clean.png"), dir.file("code.svg")}, dir);
  if (why->empty() && kind != "clean.png") {
    *why = RunToolOrExplain({"convert", dir.file("clean.png"), "-resize", "170%", "-background", "white", "-rotate",
                             "4", "-attenuate", "0.5", "+noise", "Gaussian", "-quality", "75", dir.file(kind)},
                            dir);
  }
  return why->empty() ? ReadFile(dir.file(kind)) : "";
}

// An invoice laid out one text line per block, in DejaVu Sans, as an
// accounting program prints it.
inline std::string InvoiceHTML(std::string_view text, const char* lang) {
  std::string html = std::string("<!doctype html><html lang=\"") + lang +
                     "\"><head><meta charset=\"utf-8\"><style>body{font:10pt 'DejaVu Sans',sans-serif;margin:0}"
                     "div{min-height:1.2em}</style></head><body>";
  for (const std::string& line : support::Split(text, "\n")) {
    html += "<div>";
    for (char c : line) {
      if (c == '&') html += "&amp;";
      else if (c == '<') html += "&lt;";
      else if (c == '>') html += "&gt;";
      else html += c;
    }
    html += "</div>";
  }
  return html + "</body></html>";
}

// The PDF headless Chromium prints from the HTML file, without header and
// footer; "" when Chromium failed (`why` says how).
inline std::string PrintToPDF(const std::string& html_path, const std::string& pdf_path, const ScratchDir& dir,
                              std::string* why) {
  *why = RunToolOrExplain({"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                           "--disable-background-networking", "--disable-component-update", "--disable-sync",
                           "--user-data-dir=" + dir.file("chromium-profile"), "--no-pdf-header-footer",
                           "--print-to-pdf=" + pdf_path, "file://" + html_path},
                          dir);
  return why->empty() ? ReadFile(pdf_path) : "";
}

}  // namespace vel::testing
