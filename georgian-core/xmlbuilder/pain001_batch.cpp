/*
 * Sorts the given payments into held and released ones, groups the released ones into blocks and
 * writes them as one message. The first pass settles grouping and held indexes; the second renders
 * each block from its finished member list, since counts, sums and shared fields must be known
 * before the block's transactions are written. Payments are borrowed by pointer throughout and
 * must stay alive and unchanged until the build returns.
 */
#include "xmlbuilder/pain001_batch.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "sanitizer/text.h"
#include "support/strings.h"
#include "xmlbuilder/pain001_blocks.h"

namespace vel::xmlbuilder {

using domain::PaymentInstruction;

namespace {

constexpr size_t kMax35Text = 35;

struct Block {
  std::string ExecutionDate;
  std::vector<const PaymentInstruction*> Payments;
};

// Amounts in different currencies have different numbers of decimals; the
// sum is kept in units of the finest one, wide enough for any list of
// 64-bit amounts.
std::string controlSum(const std::vector<const PaymentInstruction*>& payments) {
  int digits = 0;
  for (const PaymentInstruction* p : payments) digits = std::max(digits, domain::MinorDigits(p->Amount.Currency));
  __int128 total = 0;
  for (const PaymentInstruction* p : payments) {
    __int128 minor = p->Amount.Minor;
    // Scales to the finest currency present: beside a three-decimal currency, 150 minor units of a
    // two-decimal one become 1500.
    for (int d = domain::MinorDigits(p->Amount.Currency); d < digits; ++d) minor *= 10;
    total += minor;
  }
  const bool negative = total < 0;
  // Negating after the conversion to unsigned is defined for every value, including the lowest
  // one, whose positive counterpart does not fit the signed type.
  unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(total) : total;
  std::string text;  // least significant digit first
  // Runs at least once, so a zero total still yields a digit. The padding below guarantees a digit
  // before the point: 5 with two decimals goes from "5" to "500", reversed "005", and ends as
  // "0.05".
  do {
    text.push_back(static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude > 0);
  while (text.size() <= static_cast<size_t>(digits)) text.push_back('0');
  std::reverse(text.begin(), text.end());
  if (digits > 0) text.insert(text.size() - static_cast<size_t>(digits), 1, '.');
  return negative ? "-" + text : text;
}

bool anyLatin(const std::vector<const PaymentInstruction*>& payments) {
  return std::any_of(payments.begin(), payments.end(), [](const PaymentInstruction* p) { return latinNames(*p); });
}

// Comparing with the first payment is enough, as equality carries over to the rest. An empty list
// gives true without front() being read.
template <class Field>
bool allShare(const std::vector<const PaymentInstruction*>& payments, Field field) {
  return std::all_of(payments.begin(), payments.end(),
                     [&](const PaymentInstruction* p) { return field(*p) == field(*payments.front()); });
}

// Shortens the message identifier rather than the suffix, so block numbers stay distinct: block 12
// has the suffix "-12" and leaves 32 characters for the identifier.
std::string blockId(std::string_view message_id, size_t number) {
  const std::string suffix = "-" + std::to_string(number);
  const size_t room = kMax35Text > suffix.size() ? kMax35Text - suffix.size() : 0;
  return std::string(sanitizer::SliceRunes(message_id, static_cast<int>(room))) + suffix;
}

}  // namespace

Pain001Batch BuildPain001V09Batch(const std::vector<const PaymentInstruction*>& payments, std::string_view message_id,
                                  support::Timestamp created) {
  // Must come before the grouping, because a payment without an execution date takes its date from
  // this time.
  if (created.IsZero()) created = support::Timestamp::NowUTC();
  Pain001Batch batch;
  std::vector<const PaymentInstruction*> released;
  std::vector<Block> blocks;
  // Maps a block's key to its index in blocks. The vector keeps the order of first occurrence,
  // which the sorted map would lose.
  std::map<std::tuple<std::string, std::string, std::string>, size_t> block_of;
  for (size_t i = 0; i < payments.size(); ++i) {
    const PaymentInstruction* p = payments[i];
    if (p == nullptr || !p->Summary.CanRelease) {
      batch.Held.push_back(i);
      continue;
    }
    released.push_back(p);
    std::string date = executionDate(*p, created);
    // The size of blocks is the index a new block will get; for a known key emplace keeps the
    // stored index. The key takes a copy of the date, so moving the date into the new block
    // afterwards is fine.
    auto [it, fresh] =
        block_of.emplace(std::make_tuple(p->Debtor.Account, date, std::string(chargeBearer(*p))), blocks.size());
    if (fresh) blocks.push_back({std::move(date), {}});
    blocks[it->second].Payments.push_back(p);
  }
  // Leaves XML empty with Held filled in, and keeps front() below from being called on an empty
  // list.
  if (released.empty()) return batch;

  XMLLines x(kPain001IndentWidth, 4096 + released.size() * 2048);
  openPain001Document(x);
  renderGroupHeader(x, message_id, created, std::to_string(released.size()), controlSum(released), *released.front(),
                    anyLatin(released));
  for (size_t b = 0; b < blocks.size(); ++b) {
    const std::vector<const PaymentInstruction*>& members = blocks[b].Payments;
    // Named locals, here and for the count and sum, because the head only holds views of them.
    const std::string id = blockId(message_id, b + 1);
    const std::string transactions = std::to_string(members.size());
    const std::string sum = controlSum(members);
    PaymentInfoHead head;
    head.Id = id;
    head.Transactions = transactions;
    head.ControlSum = sum;
    head.ExecutionDate = blocks[b].ExecutionDate;
    head.WithPaymentType = allShare(members, paymentTypeKey);
    if (allShare(members, [](const PaymentInstruction& p) { return p.Amount.Currency; })) {
      head.AccountCurrency = members.front()->Amount.Currency;
    }
    x.Open(2, "PmtInf");
    renderPaymentInfoHead(x, head, *members.front(), anyLatin(members));
    // The opposite of the head's flag, so the payment type appears either in the head or in each
    // transaction, not in both.
    for (const PaymentInstruction* p : members) renderTransaction(x, *p, !head.WithPaymentType);
    x.Close(2, "PmtInf");
  }
  closePain001Document(x);
  batch.XML = std::move(x).Finish();
  return batch;
}

}  // namespace vel::xmlbuilder
