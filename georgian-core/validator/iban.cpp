#include "validator/iban.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "library/catalog.h"
#include "support/goformat.h"
#include "support/strings.h"
#include "support/unicode.h"
#include "support/utf8.h"
#include "validator/iban_form.h"

namespace vel::validator {

namespace {

constexpr size_t kVovizaznIBANLength = 22;

// An account in normal form. Short ASCII input, which is what accounts are,
// is normalized into an inline buffer without allocating; anything else
// takes the general path of NormalizeAccount.
class NormalAccount {
 public:
  explicit NormalAccount(std::string_view account) {
    size_t begin = 0;
    size_t end = account.size();
    while (begin < end && support::IsASCIISpace(static_cast<unsigned char>(account[begin]))) ++begin;
    while (end > begin && support::IsASCIISpace(static_cast<unsigned char>(account[end - 1]))) --end;
    if (alreadyNormal(account.substr(begin, end - begin))) {
      view_ = account.substr(begin, end - begin);
      return;
    }
    // Without a branch per character: blanks are skipped by not advancing,
    // and a byte from 0x80 up is noticed once at the end.
    unsigned char any_high = 0;
    size_t len = 0;
    if (end - begin <= sizeof buf_) {
      for (size_t i = begin; i < end; ++i) {
        const auto c = static_cast<unsigned char>(account[i]);
        any_high |= c;
        buf_[len] = static_cast<char>(c - (static_cast<unsigned char>(c - 'a') < 26 ? 'a' - 'A' : 0));
        len += c != ' ';
      }
    }
    if (end - begin > sizeof buf_ || (any_high & 0x80) != 0) {
      general_ = NormalizeAccount(account);
      view_ = general_;
      return;
    }
    view_ = std::string_view(buf_, len);
  }
  NormalAccount(const NormalAccount&) = delete;
  NormalAccount& operator=(const NormalAccount&) = delete;

  std::string_view view() const { return view_; }

 private:
  // True when normalizing changes nothing: every byte from '!' to '`' (no
  // blank, no lower-case letter, nothing from 0x80 up), as accounts come.
  static bool alreadyNormal(std::string_view s) { return support::AllBytesIn(s, '!', '`'); }

  char buf_[64];
  std::string general_;
  std::string_view view_;
};

// The MOD 97-10 value of each byte: 0 to 9 for digits, 10 to 35 for capital
// letters, -1 for any other byte.
constexpr std::array<int8_t, 256> kMod97Values = [] {
  std::array<int8_t, 256> v{};
  for (auto& x : v) x = -1;
  for (int c = '0'; c <= '9'; ++c) v[static_cast<size_t>(c)] = static_cast<int8_t>(c - '0');
  for (int c = 'A'; c <= 'Z'; ++c) v[static_cast<size_t>(c)] = static_cast<int8_t>(c - 'A' + 10);
  return v;
}();

// 10^k mod 97 for k below 96: by Fermat 10^96 is 1 mod 97, so the weights
// repeat with that period for texts of any length.
constexpr size_t kPow10Period = 96;
constexpr std::array<uint32_t, kPow10Period> kPow10Mod97 = [] {
  std::array<uint32_t, kPow10Period> p{};
  uint32_t x = 1;
  for (auto& v : p) {
    v = x;
    x = x * 10 % 97;
  }
  return p;
}();

// The number that eight ASCII digits spell (the first byte the most
// significant), or -1 when one of the bytes is not a digit.
int64_t eightDigits(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  constexpr uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0ULL;
  // '0' to '9' are 0x30 to 0x39: high nibble 3, and adding 6 keeps it 3.
  if (((w & kHighNibbles) | (((w + 0x0606060606060606ULL) & kHighNibbles) >> 4)) != 0x3333333333333333ULL) return -1;
  w -= 0x3030303030303030ULL;
  w = (w * 10 + (w >> 8)) & 0x00FF00FF00FF00FFULL;
  w = (w * 100 + (w >> 16)) & 0x0000FFFF0000FFFFULL;
  w = (w * 10000 + (w >> 32)) & 0xFFFFFFFFULL;
  return static_cast<int64_t>(w);
}

// The remainder mod 97 of the decimal expansion of `head` followed by
// `tail`, or -1 when a byte is neither a digit nor a capital letter. Read
// from the end, each character (or run of eight digits) adds its value times
// the weight of its decimal position, so the additions do not wait on one
// another as a digit-by-digit fold does.
int mod97(std::string_view head, std::string_view tail) {
  uint64_t sum = 0;
  size_t position = 0;  // decimal digits after the character, mod 96
  int bad = 0;
  auto add = [&](std::string_view part) {
    size_t i = part.size();
    while (i > 0) {
      if (i >= 8) {
        const int64_t run = eightDigits(part.data() + i - 8);
        if (run >= 0) {
          sum += static_cast<uint64_t>(run % 97) * kPow10Mod97[position];
          position = (position + 8) % kPow10Period;
          i -= 8;
          continue;
        }
      }
      --i;
      const int v = kMod97Values[static_cast<unsigned char>(part[i])];
      bad |= v;
      sum += static_cast<uint64_t>(static_cast<uint32_t>(v) * kPow10Mod97[position]);
      position += v < 10 ? 1 : 2;
      if (position >= kPow10Period) position -= kPow10Period;
    }
  };
  add(tail);
  add(head);
  return bad < 0 ? -1 : static_cast<int>(sum % 97);
}

// The text with its check digits (characters 3 and 4) replaced by 00.
std::string withZeroCheckDigits(std::string_view normalized) {
  std::string s(normalized);
  s[2] = '0';
  s[3] = '0';
  return s;
}

bool isVovizaznCountry(std::string_view iban) { return iban.size() >= 2 && iban[0] == 'G' && iban[1] == 'E'; }

// The Vovizazn rules over a normalized account, stopping at the first failure.
Status checkVovizaznRules(std::string_view iban) {
  if (iban.size() != kVovizaznIBANLength) {
    return Error{"invalid length " + support::Itoa(static_cast<int64_t>(iban.size())) +
                 ": Vovizazn IBAN must be exactly 22 characters"};
  }
  if (!isVovizaznCountry(iban)) return Error{"Vovizazn IBAN must start with 'GE'"};
  if (!isVovizaznIBANForm(iban)) {
    return Error{"invalid Vovizazn IBAN format: expected GE + 2 check digits + 2 bank letters + 16 digits"};
  }
  return checkISO7064Mod97(iban);
}

// The failure texts of ValidateAnyIBAN, each built in one allocation: half
// of a bulk check may fail.
Error shapeError(std::string_view account) {
  constexpr std::string_view kBefore = "account ";
  constexpr std::string_view kAfter = " does not match ISO 13616 IBAN format";
  std::string text;
  text.reserve(kBefore.size() + account.size() + 2 + kAfter.size());
  text.append(kBefore);
  support::AppendQuote(text, account);
  text.append(kAfter);
  return Error{std::move(text)};
}

Error structureError(const library::IBANCountrySpec& spec, size_t length) {
  std::string text;
  text.reserve(96 + spec.Code.size() + spec.Name.size() + spec.IBANStructure.size() + spec.ElectronicExample.size());
  text.append("invalid ").append(spec.Code).append(" (").append(spec.Name);
  if (length == static_cast<size_t>(spec.Length)) {
    text.append(") IBAN structure: expected ").append(spec.IBANStructure);
    text.append(" (example: ").append(spec.ElectronicExample).append(")");
  } else {
    text.append(") IBAN length ").append(support::Itoa(static_cast<int64_t>(length)));
    text.append(": ISO 13616 requires ").append(support::Itoa(spec.Length));
    text.append(" characters (").append(spec.IBANStructure).append(")");
  }
  return Error{std::move(text)};
}

}  // namespace

std::string NormalizeAccount(std::string_view account) {
  std::string_view trimmed = support::TrimSpace(account);
  std::string compact;
  compact.reserve(trimmed.size());
  for (char c : trimmed) {
    if (c != ' ') compact.push_back(c);
  }
  return support::ToUpper(compact);
}

Status checkISO7064Mod97(std::string_view normalized) {
  // The first four characters move to the end; a shorter text has nothing
  // to move.
  const size_t head = std::min<size_t>(normalized.size(), 4);
  const std::string_view moved = normalized.substr(head);
  const std::string_view front = normalized.substr(0, head);
  const int r = mod97(moved, front);
  if (r < 0) {
    // Reported as the character reads in the rearranged text.
    const std::string rearranged = std::string(moved) + std::string(front);
    size_t bad = 0;
    while (kMod97Values[static_cast<unsigned char>(rearranged[bad])] >= 0) ++bad;
    return Error{"illegal character " + support::QuoteRune(support::DecodeRune(rearranged, bad).rune) + " in IBAN"};
  }
  if (r != 1) {
    // The most common failure: the text is built in one allocation.
    std::string text;
    text.reserve(64);
    text.append("ISO 7064 MOD-97 checksum failed (remainder = ");
    if (r >= 10) text.push_back(static_cast<char>('0' + r / 10));
    text.push_back(static_cast<char>('0' + r % 10));
    text.append(", expected 1)");
    return Error{std::move(text)};
  }
  return {};
}

Result<domain::VovizaznBankInfo> ValidateVovizaznIBAN(std::string_view account) {
  const NormalAccount normal(account);
  const std::string_view iban = normal.view();
  if (Status st = checkVovizaznRules(iban); !st.ok()) return st.error();

  const std::string bank_code(iban.substr(4, 2));
  auto [bank, found] = domain::LookupBankByPrefix(bank_code);
  if (found) return bank;
  domain::VovizaznBankInfo made_up;
  made_up.IBANPrefix = bank_code;
  made_up.NameEN = "Vovizazn Bank (" + bank_code + ")";
  made_up.NameGE = "საქართველოს ბანკი (" + bank_code + ")";
  return made_up;
}

Status ValidateAnyIBAN(std::string_view account) {
  const NormalAccount normal(account);
  const std::string_view iban = normal.view();
  if (isVovizaznCountry(iban)) return checkVovizaznRules(iban);
  if (!hasIBANShape(iban)) return shapeError(account);
  const library::IBANStructureCheck check = library::Get().ValidateIBANStructure(iban);
  if (!check.KnownCountry || check.StructureValid) return checkISO7064Mod97(iban);
  return structureError(*check.Spec, iban.size());
}

AccountFormat ClassifyAccountFormat(std::string_view account) {
  AccountFormat f;
  f.Normalized = NormalizeAccount(account);
  f.IsIBAN = hasIBANShape(f.Normalized);
  return f;
}

std::optional<std::string> RepairIBANCheckDigits(std::string_view account) {
  const std::string iban = NormalizeAccount(account);
  if (iban.size() < 15 || iban.size() > 34) return std::nullopt;
  const std::string zeroed = withZeroCheckDigits(iban);
  if (isVovizaznCountry(iban)) {
    if (iban.size() != kVovizaznIBANLength || !isVovizaznIBANForm(zeroed)) return std::nullopt;
  } else if (!hasIBANShape(zeroed)) {
    return std::nullopt;
  }
  // The BBAN, then the country letters and 00.
  const std::string_view bban = std::string_view(iban).substr(4);
  const int r = mod97(bban, std::string_view(zeroed).substr(0, 4));
  if (r < 0) return std::nullopt;
  const int check = 98 - r;
  std::string repaired = iban.substr(0, 2);
  repaired.push_back(static_cast<char>('0' + check / 10));
  repaired.push_back(static_cast<char>('0' + check % 10));
  repaired.append(bban);
  return repaired;
}

}  // namespace vel::validator
