#!/usr/bin/env python3
"""Writes the IBAN list that the validation benchmarks share (bench/data/ibans.txt).

Half of the lines are valid IBANs made from public registry examples: every
digit and letter of the example's account part is replaced by a random one of
the same kind and the check digits are recomputed. The other half are broken
copies: a changed digit (check digits wrong), a character dropped (length), an
illegal character, or an unknown country. The seed is fixed, so the list is
the same on every machine. Countries whose account numbers carry national
check digits are left out, so that every validator can agree on the valid half.
"""
import random
import string
import sys

EXAMPLES = [
    "GE29NB0000000101904917", "DE89370400440532013000", "GB29NWBK60161331926819",
    "AT611904300234573201", "CH9300762011623852957", "LU280019400644750000",
    "IE29AIBK93115212345678", "TR330006100519786457841326", "UA213223130000026007233566001",
    "AZ21NABZ00000000137010001944", "KZ86125KZT5004100100", "PL61109010140000071219812874",
    "SA0380000000608010167519", "AE070331234567890123456", "NL91ABNA0417164300",
    "SE4550000000058398257466", "DK5000400440116243", "LT121000011101001000",
]


def check_digits(country, bban):
    digits = "".join(str(int(c, 36)) for c in bban + country + "00")
    return "%02d" % (98 - int(digits) % 97)


def valid_variant(rng, example):
    country, bban = example[:2], example[4:]
    out = []
    for c in bban:
        if c.isdigit():
            out.append(rng.choice(string.digits))
        else:
            out.append(rng.choice(string.ascii_uppercase))
    bban = "".join(out)
    return country + check_digits(country, bban) + bban


def broken_variant(rng, iban):
    kind = rng.randrange(4)
    if kind == 0:  # one digit of the account part changed
        positions = [i for i in range(4, len(iban)) if iban[i].isdigit()]
        i = rng.choice(positions)
        return iban[:i] + str((int(iban[i]) + rng.randrange(1, 10)) % 10) + iban[i + 1:]
    if kind == 1:  # one character dropped
        i = rng.randrange(4, len(iban))
        return iban[:i] + iban[i + 1:]
    if kind == 2:  # an illegal character
        i = rng.randrange(4, len(iban))
        return iban[:i] + rng.choice("-_*#") + iban[i + 1:]
    return "XQ" + iban[2:]  # no such country


def main():
    rng = random.Random(20261215)
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 4000
    lines = []
    for n in range(count // 2):
        iban = valid_variant(rng, EXAMPLES[n % len(EXAMPLES)])
        lines.append(iban)
        lines.append(broken_variant(rng, iban))
    rng.shuffle(lines)
    sys.stdout.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
