#include "validator/iban.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "library/catalog.h"
#include "support/goformat.h"
#include "support/strings.h"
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
    while (begin < end && isAsciiSpace(account[begin])) ++begin;
    while (end > begin && isAsciiSpace(account[end - 1])) --end;
    for (size_t i = begin; i < end; ++i) {
      const auto c = static_cast<unsigned char>(account[i]);
      if (c >= 0x80 || len_ == sizeof buf_) {
        general_ = NormalizeAccount(account);
        view_ = general_;
        return;
      }
      if (c != ' ') buf_[len_++] = static_cast<char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
    }
    view_ = std::string_view(buf_, len_);
  }
  NormalAccount(const NormalAccount&) = delete;
  NormalAccount& operator=(const NormalAccount&) = delete;

  std::string_view view() const { return view_; }

 private:
  // The ASCII characters that Unicode calls white space.
  static bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

  char buf_[64];
  size_t len_ = 0;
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

// Folds the decimal expansion of `chars` into the running remainder. The
// accumulator is reduced before it can reach 10^15, so r * 100 + 35 stays far
// below 2^64 whatever the length of the text.
bool foldMod97(std::string_view chars, uint64_t& r, size_t& bad) {
  for (size_t i = 0; i < chars.size(); ++i) {
    const int v = kMod97Values[static_cast<unsigned char>(chars[i])];
    if (v < 0) {
      bad = i;
      return false;
    }
    r = r * (v < 10 ? 10 : 100) + static_cast<uint64_t>(v);
    if (r >= 1000000000000000ULL) r %= 97;
  }
  return true;
}

// The text with its check digits (characters 3 and 4) replaced by 00.
std::string withZeroCheckDigits(std::string_view normalized) {
  std::string s(normalized);
  s[2] = '0';
  s[3] = '0';
  return s;
}

// The Vovizazn rules over a normalized account, stopping at the first failure.
Status checkVovizaznRules(std::string_view iban) {
  if (iban.size() != kVovizaznIBANLength) {
    return Error{"invalid length " + support::Itoa(static_cast<int64_t>(iban.size())) +
                 ": Vovizazn IBAN must be exactly 22 characters"};
  }
  if (!support::HasPrefix(iban, "GE")) return Error{"Vovizazn IBAN must start with 'GE'"};
  if (!isVovizaznIBANForm(iban)) {
    return Error{"invalid Vovizazn IBAN format: expected GE + 2 check digits + 2 bank letters + 16 digits"};
  }
  return checkISO7064Mod97(iban);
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
  const std::string_view rotated[2] = {normalized.substr(head), normalized.substr(0, head)};
  uint64_t r = 0;
  size_t offset = 0;
  for (std::string_view part : rotated) {
    size_t bad = 0;
    if (!foldMod97(part, r, bad)) {
      // Reported as the character reads in the rearranged text.
      const std::string rearranged = std::string(rotated[0]) + std::string(rotated[1]);
      return Error{"illegal character " + support::QuoteRune(support::DecodeRune(rearranged, offset + bad).rune) +
                   " in IBAN"};
    }
    offset += part.size();
  }
  r %= 97;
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
  if (support::HasPrefix(iban, "GE")) return checkVovizaznRules(iban);
  if (!hasIBANShape(iban)) {
    return Error{"account " + support::Quote(account) + " does not match ISO 13616 IBAN format"};
  }
  const library::IBANStructureCheck check = library::Get().ValidateIBANStructure(iban);
  if (!check.KnownCountry || check.StructureValid) return checkISO7064Mod97(iban);
  const library::IBANCountrySpec& spec = *check.Spec;
  if (iban.size() == static_cast<size_t>(spec.Length)) {
    return Error{"invalid " + spec.Code + " (" + spec.Name + ") IBAN structure: expected " + spec.IBANStructure +
                 " (example: " + spec.ElectronicExample + ")"};
  }
  return Error{"invalid " + spec.Code + " (" + spec.Name + ") IBAN length " +
               support::Itoa(static_cast<int64_t>(iban.size())) + ": ISO 13616 requires " +
               support::Itoa(spec.Length) + " characters (" + spec.IBANStructure + ")"};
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
  if (support::HasPrefix(iban, "GE")) {
    if (iban.size() != kVovizaznIBANLength || !isVovizaznIBANForm(zeroed)) return std::nullopt;
  } else if (!hasIBANShape(zeroed)) {
    return std::nullopt;
  }
  // The BBAN, then the country letters and 00.
  uint64_t r = 0;
  size_t bad = 0;
  const std::string_view bban = std::string_view(iban).substr(4);
  if (!foldMod97(bban, r, bad) || !foldMod97(std::string_view(zeroed).substr(0, 4), r, bad)) return std::nullopt;
  const int check = 98 - static_cast<int>(r % 97);
  std::string repaired = iban.substr(0, 2);
  repaired.push_back(static_cast<char>('0' + check / 10));
  repaired.push_back(static_cast<char>('0' + check % 10));
  repaired.append(bban);
  return repaired;
}

}  // namespace vel::validator
