/*
 * Works out the chain of banks for a payment and names its clearing channel. BuildRoutingChain
 * normalises the payment's agents and currency, looks both banks up in the directory, and settles
 * the middle bank from the payment itself or through FindCorrespondent. The hops, the
 * direct-settlement flag, the channel and the summary all follow from that one choice. It keeps no
 * state of its own; the directory tables are its only shared data, and they are read-only.
 */
#include "m2m/routing.h"

#include "support/strings.h"
#include "support/utf8.h"

namespace vel::m2m {
namespace {

constexpr const char* kHomeBankBIC = "TBCBGE22";
constexpr const char* kChainArrow = " \u2500\u2500\u25B6 ";

std::string normalized(std::string_view text) { return support::ToUpper(support::TrimSpace(text)); }

// Whether two BICs name one institution: equal first 8 characters, compared
// only when both have at least 8.
bool sameInstitution(std::string_view a, std::string_view b) {
  // DEUTDEFF and DEUTDEFF500 match, DEUTDEFF and DEUTDEMM do not. The length test keeps two empty
  // BICs from counting as one bank.
  return support::RuneCount(a) >= 8 && support::RuneCount(b) >= 8 &&
         support::HeadRunes(a, 8) == support::HeadRunes(b, 8);
}

// An unknown sender and a known one without this currency both give "", which sends the caller to
// the default table.
std::string ownCorrespondent(const std::string& sender, const std::string& currency) {
  auto [entry, found] = LookupBIC(sender);
  if (!found) return "";
  auto it = entry.CorrsByCcy.find(currency);
  return it == entry.CorrsByCcy.end() ? "" : it->second;
}

// The BIC is passed apart from the bank because an unknown bank's entry has none.
RoutingHop hop(int64_t number, const char* role, const char* iso_tag, std::string bic, const BICEntry& bank) {
  return RoutingHop{number, role, std::move(bic), bank.BankName, bank.City, bank.Country, iso_tag};
}

// The order of the tests matters: the DLT rail wins over the order type, and an intrabank order
// wins over ATS. GEL on another rail falls through to the last line.
std::string clearingChannel(const domain::PaymentInstruction& p, const std::string& currency,
                            const std::string& correspondent) {
  if (p.Rail == domain::kRailDLT) return kChannelDLTSandbox;
  if (p.TBCOrderType == domain::kOrderWithinBank || p.TBCOrderType == domain::kOrderOwnAccounts) {
    return kChannelIntrabank;
  }
  if (currency == "GEL" && p.Rail == domain::kRailATS) return kChannelATS;
  return correspondent.empty() ? kChannelDirect : kChannelCorrespondent;
}

}  // namespace

std::pair<BICEntry, bool> FindCorrespondent(std::string_view sender_bic, std::string_view receiver_bic,
                                            std::string_view currency_code) {
  const std::string sender = normalized(sender_bic);
  const std::string receiver = normalized(receiver_bic);
  std::string currency = normalized(currency_code);
  if (currency.empty()) currency = "USD";
  const std::pair<BICEntry, bool> none{BICEntry{}, false};
  if (currency == "GEL" || sameInstitution(sender, receiver)) return none;

  if (std::string own = ownCorrespondent(sender, currency); !own.empty()) {
    // A sender's own correspondent that is also the beneficiary bank ends the search without
    // trying the default: USD from TBCBGE22 to CITIUS33 goes direct.
    if (sameInstitution(receiver, own)) return none;
    auto [entry, found] = LookupBIC(own);
    if (found) return {std::move(entry), true};
    // A correspondent without a directory row is still used, with its BIC standing in for the
    // name.
    BICEntry outside;
    outside.BIC = own;
    outside.BankName = own;
    outside.Active = true;
    return {std::move(outside), true};
  }

  const auto& defaults = DefaultCorrespondents();
  auto it = defaults.find(currency);
  if (it == defaults.end() || sameInstitution(receiver, it->second)) return none;
  return LookupBIC(it->second);
}

M2MRoutingPlan BuildRoutingChain(const domain::PaymentInstruction* p) {
  M2MRoutingPlan plan;
  if (p == nullptr) return plan;

  std::string sender = normalized(p->DebtorAgent.BIC);
  if (sender.empty()) sender = kHomeBankBIC;
  const std::string receiver = normalized(p->CreditorAgent.BIC);
  std::string currency = normalized(p->Amount.Currency);
  if (currency.empty()) currency = "GEL";

  auto [sender_bank, sender_known] = LookupBIC(sender);
  // Only the name, city and country are filled in, since these are the fields that hop reads from
  // the entry.
  if (!sender_known) {
    sender_bank.BankName = p->DebtorAgent.Name;
    sender_bank.City = "Tbilisi";
    sender_bank.Country = "GE";
  }
  auto [receiver_bank, receiver_known] = LookupBIC(receiver);
  if (!receiver_known) {
    receiver_bank.BankName = p->CreditorAgent.Name;
    receiver_bank.City = p->Creditor.Address.TownName;
    receiver_bank.Country = p->Creditor.Address.Country;
  }

  plan.Hops.push_back(hop(1, kRoleOriginatorBank, "<DbtrAgt>", sender, sender_bank));

  BICEntry correspondent;
  // A BIC given in the payment is taken as it is, even for GEL or within one institution, where
  // FindCorrespondent would return none.
  if (p->IntermediaryAgt && !support::TrimSpace(p->IntermediaryAgt->BIC).empty()) {
    plan.CorrespondentBIC = normalized(p->IntermediaryAgt->BIC);
    auto [entry, known] = LookupBIC(plan.CorrespondentBIC);
    correspondent = known ? entry : BICEntry{};
    // A name in the payment takes precedence over the directory's; the city and country still come
    // from the directory.
    if (!p->IntermediaryAgt->Name.empty()) correspondent.BankName = p->IntermediaryAgt->Name;
  } else if (p->IntermediaryAgt) {
    // An intermediary without a BIC: the user chose to send without one.
  } else if (auto [entry, found] = FindCorrespondent(sender, receiver, currency); found) {
    plan.CorrespondentBIC = entry.BIC;
    correspondent = std::move(entry);
  }
  if (!plan.CorrespondentBIC.empty()) {
    plan.CorrespondentName = correspondent.BankName;
    plan.Hops.push_back(hop(2, kRoleIntermediary, "<IntrmyAgt1>", plan.CorrespondentBIC, correspondent));
  }
  // The number follows from the hops already added: 2 when direct, 3 with a bank in between.
  plan.Hops.push_back(hop(static_cast<int64_t>(plan.Hops.size()) + 1, kRoleBeneficiaryBank, "<CdtrAgt>", receiver,
                          receiver_bank));

  plan.SenderBIC = sender;
  plan.ReceiverBIC = receiver;
  plan.Currency = currency;
  plan.DirectSettlement = plan.CorrespondentBIC.empty();
  plan.ClearingChannel = clearingChannel(*p, currency, plan.CorrespondentBIC);
  for (const auto& h : plan.Hops) {
    if (!plan.ChainSummary.empty()) plan.ChainSummary += kChainArrow;
    plan.ChainSummary += h.BIC + " (" + h.Country + ")";
  }
  return plan;
}

}  // namespace vel::m2m
