#include "book/search_text.h"

#include <vector>

#include "support/json.h"
#include "support/strings.h"

namespace vel::officer {

namespace {

// German letters: spelled out (ü -> ue) or as the plain letter (ü -> u).
enum class Umlauts { kSpelled, kPlain };

// The next code point of UTF-8 text at `i` (advanced past it); a byte that
// starts no valid sequence stands for itself.
char32_t nextCodePoint(std::string_view s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (len <= 1 || i + len > s.size()) {
    ++i;
    return b;
  }
  char32_t cp = b & (0xFF >> (len + 1));
  for (int k = 1; k < len; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) {
      ++i;
      return b;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += len;
  return cp;
}

void appendUTF8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Blanks people group digits with: space, tab, no-break, figure, thin and
// narrow no-break spaces.
bool isBlank(char32_t cp) {
  return cp == ' ' || cp == '\t' || cp == 0xA0 || cp == 0x2007 || cp == 0x2009 || cp == 0x202F;
}

// Latin-1 letters with marks, lower case, from U+00E0: their plain letter
// ('\0': none, or handled apart).
constexpr char kLatin1Plain[] = "aaaaaaaceeeeiiii\0nooooo\0ouuuuy\0y";

// One code point as the search compares it: lower case, marks dropped.
void appendFolded(std::string& out, char32_t cp, Umlauts umlauts) {
  if (cp >= 'A' && cp <= 'Z') cp += 'a' - 'A';
  if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) cp += 0x20;  // Latin-1 capitals
  if (cp >= 0x410 && cp <= 0x42F) cp += 0x20;              // Cyrillic А-Я
  if (cp >= 0x400 && cp <= 0x40F) cp += 0x50;              // Cyrillic Ѐ-Џ
  const bool spelled = umlauts == Umlauts::kSpelled;
  switch (cp) {
    case 0xE4: out += spelled ? "ae" : "a"; return;
    case 0xF6: out += spelled ? "oe" : "o"; return;
    case 0xFC: out += spelled ? "ue" : "u"; return;
    case 0xE6: out += "ae"; return;
    case 0xDF:
    case 0x1E9E: out += "ss"; return;  // ß, ẞ
    default: break;
  }
  if (cp >= 0xE0 && cp <= 0xFF && kLatin1Plain[cp - 0xE0] != '\0') {
    out += kLatin1Plain[cp - 0xE0];
    return;
  }
  appendUTF8(out, cp);
}

bool isAlnum(char32_t cp) { return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || cp >= 0x80; }
bool isDigit(char32_t cp) { return cp >= '0' && cp <= '9'; }

// Lower case, marks folded, blanks inside a group of digits or an account
// ("DE89 3704", "12 500") dropped, other runs of blanks made one space, and
// blanks at the ends of each line dropped.
std::string normalise(std::string_view text, Umlauts umlauts) {
  std::string out;
  out.reserve(text.size());
  char32_t before = '\n';  // the last code point written
  bool pending_blank = false;
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = nextCodePoint(text, i);
    if (isBlank(cp)) {
      pending_blank = true;
      continue;
    }
    std::string folded;
    appendFolded(folded, cp, umlauts);
    size_t j = 0;
    const char32_t first = nextCodePoint(folded, j);
    if (pending_blank && before != '\n' && cp != '\n') {
      const bool grouped = isAlnum(before) && isAlnum(first) && (isDigit(before) || isDigit(first));
      if (!grouped) out += ' ';
    }
    pending_blank = false;
    out += folded;
    size_t k = 0;
    char32_t last = first;
    while (k < folded.size()) last = nextCodePoint(folded, k);
    before = last;
  }
  return out;
}

// An amount with its currency as the message wrote it ("12500.00 EUR"), as
// continental Europe writes it ("12500,00 EUR") and grouped ("12,500.00 EUR").
std::string amountSpellings(const std::string& decimal, const std::string& ccy) {
  const size_t dot = decimal.find('.');
  const std::string whole = decimal.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? "" : decimal.substr(dot + 1);
  std::string grouped;
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  if (dot == std::string::npos) return decimal + " " + ccy + "\n" + grouped + " " + ccy;
  return support::Join({decimal, whole + "," + fraction, grouped + "." + fraction}, " " + ccy + "\n") + " " + ccy;
}

}  // namespace

std::string SearchKey(std::string_view query) {
  return std::string(support::TrimSpace(normalise(query, Umlauts::kSpelled)));
}

std::string SearchTextOf(const PaymentRecord& p) {
  const std::string text =
      support::Join({p.ID, p.MsgID, p.InstrID, p.EndToEndID, p.UETR, p.Debtor.Name, p.Debtor.OrgID, p.Debtor.Account,
                     p.Creditor.Name, p.Creditor.OrgID, p.Creditor.Account, p.CreditorAgent.BIC,
                     amountSpellings(p.Amount.Decimal, p.Amount.CCY), p.Remittance, p.BatchID},
                    "\n");
  std::string spelled = normalise(text, Umlauts::kSpelled);
  std::string plain = normalise(text, Umlauts::kPlain);
  return plain == spelled ? spelled : spelled + "\n" + plain;
}

Status RecomputeSearchTexts(Database& db) {
  auto read = db.Prepare("SELECT ref, record FROM payments");
  if (!read) return read.error();
  std::vector<std::pair<std::string, std::string>> texts;
  Status unreadable;
  Status walked = ForEachRow(*read, [&](const Statement& r) {
    PaymentRecord p;
    if (Status s = json::Unmarshal(r.Text(1), p); !s && unreadable) {
      unreadable = WrapError("book: payment " + r.Text(0), s.error());
    }
    p.ID = r.Text(0);
    texts.emplace_back(p.ID, SearchTextOf(p));
  });
  if (!walked) return walked;
  if (!unreadable) return unreadable;
  for (const auto& [ref, text] : texts) {
    auto write = db.Prepare("UPDATE payments SET search_text = ? WHERE ref = ?");
    if (!write) return write.error();
    if (Status s = write->Bind(1, text).Bind(2, ref).Run(); !s) return s;
  }
  return {};
}

}  // namespace vel::officer
