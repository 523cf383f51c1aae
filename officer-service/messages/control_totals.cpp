#include "messages/control_totals.h"

#include <string_view>
#include <vector>

namespace vel::officer {

namespace {

// The schema allows 17 decimals in a control sum and 18 digits in all, so
// every value fits scaled by 10^17 in 128 bits, and so do the sums of
// millions of amounts.
constexpr int kScaleDigits = 17;

struct Decimal {
  unsigned __int128 Scaled = 0;  // value * 10^17
  int Digits = 0;                // decimals as written
};

std::optional<Decimal> parseDecimal(std::string_view text) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  const size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  if ((whole.empty() && fraction.empty()) || whole.size() > 18 || fraction.size() > kScaleDigits) return std::nullopt;
  Decimal d;
  for (char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    d.Scaled = d.Scaled * 10 + static_cast<unsigned>(c - '0');
  }
  for (int i = 0; i < kScaleDigits; ++i) {
    const char c = i < static_cast<int>(fraction.size()) ? fraction[static_cast<size_t>(i)] : '0';
    if (c < '0' || c > '9') return std::nullopt;
    d.Scaled = d.Scaled * 10 + static_cast<unsigned>(c - '0');
  }
  d.Digits = static_cast<int>(fraction.size());
  return d;
}

// The value with `digits` decimals (the sum's own decimals are never cut:
// they are at most those of its widest amount).
std::string formatDecimal(unsigned __int128 scaled, int digits) {
  std::string out;
  for (int i = 0; i < kScaleDigits - digits; ++i) scaled /= 10;
  int written = 0;
  do {
    out.insert(out.begin(), static_cast<char>('0' + static_cast<int>(scaled % 10)));
    scaled /= 10;
    if (++written == digits) out.insert(out.begin(), '.');
  } while (scaled != 0 || written <= digits);
  return out;
}

struct Actual {
  int64_t Count = 0;
  unsigned __int128 Sum = 0;
  int Digits = 0;
};

// "" when the stated totals agree with the actual ones.
std::string disagreement(const std::string& nb_of_txs, const std::string& ctrl_sum, const Actual& actual,
                         const std::string& carried) {
  const auto stated_count = parseDecimal(nb_of_txs);
  if (!nb_of_txs.empty() && (!stated_count || stated_count->Digits != 0 ||
                             stated_count->Scaled != parseDecimal(std::to_string(actual.Count))->Scaled)) {
    return "NbOfTxs is " + nb_of_txs + " but " + carried + " " + std::to_string(actual.Count) + " transaction" +
           (actual.Count == 1 ? "" : "s");
  }
  if (ctrl_sum.empty()) return {};
  const auto stated_sum = parseDecimal(ctrl_sum);
  if (!stated_sum || stated_sum->Scaled != actual.Sum) {
    return "CtrlSum is " + ctrl_sum + " but the amounts of its transactions sum to " +
           formatDecimal(actual.Sum, actual.Digits);
  }
  return {};
}

}  // namespace

std::optional<std::string> ControlTotalsMismatch(const ReceivedMessage& message) {
  Actual total;
  std::vector<Actual> blocks(message.Blocks.size());
  for (const ReceivedPayment& p : message.Payments) {
    // The reader has checked the amount's form against its currency.
    const Decimal amount = parseDecimal(p.AmountText).value_or(Decimal{});
    for (Actual* a : {&total, &blocks.at(p.Block)}) {
      ++a->Count;
      a->Sum += amount.Scaled;
      a->Digits = std::max(a->Digits, amount.Digits);
    }
  }
  const std::string prefix = "control totals do not agree: ";
  if (std::string why = disagreement(message.NbOfTxs, message.CtrlSum, total, "the message carries"); !why.empty()) {
    return prefix + "group header: " + why;
  }
  for (size_t i = 0; i < blocks.size(); ++i) {
    const ReceivedBlock& b = message.Blocks[i];
    if (std::string why = disagreement(b.NbOfTxs, b.CtrlSum, blocks[i], "it carries"); !why.empty()) {
      return prefix + "payment information block " + b.PmtInfID + ": " + why;
    }
  }
  return std::nullopt;
}

}  // namespace vel::officer
