// Payment mapping: the three registers a Vovizazn payment order carries
// (purpose, tax identifiers, clean remittance), the bank's order type and the
// correspondent bank for payments that leave the national GEL rail.
//
// The operations change the instruction they are given in place, or are pure
// functions; none reports an error. Unknown codes and missing registry rows
// leave fields as they are, and the validation engine turns such gaps into
// findings. They read only immutable tables, so any number of request threads
// may call them at once, each on its own instruction.
#pragma once

#include <string>
#include <string_view>

#include "domain/model.h"

namespace vel::mapper {

// The State Treasury's single account and the prefix of its accounts.
inline constexpr const char* kTreasuryAccount = "GE24NB0330100200165022";
inline constexpr const char* kTreasuryAccountPrefix = "GE24NB03301";
// The unified budget code used when a budget payment names none.
inline constexpr const char* kDefaultTreasuryCode = "101001000";
// Clean remittance width of the bank's order, in characters.
inline constexpr int kCleanRemittanceLimit = 140;

// Fills Registers from the instruction, lifting labelled tax identifiers out
// of the remittance, detecting a missing purpose, setting the treasury code
// of budget payments and transliterating and cutting the clean remittance.
// Adds decision steps and at most one truncation. No instruction, no change.
void MapThreeRegisters(domain::PaymentInstruction* inst);

// True when the payment goes to the state budget: the treasury account, a
// treasury code or budget-receiver code as creditor tax identifier, or the
// TAXS purpose to an account at the national bank.
bool isStateTreasuryPayment(const domain::PaymentInstruction* inst);

// One of the five order types of the bank's import service. No instruction
// gives the national-currency other-bank order.
domain::TBCOrderType ClassifyTBCOrderType(const domain::PaymentInstruction* inst);

// Sets IntermediaryAgt to the debtor bank's primary correspondent for the
// payment currency, for SWIFT or non-GEL payments that have none yet, unless
// the creditor's bank is that correspondent itself. An intermediary given
// without a BIC is the user's choice of none and stays. What it adds is
// recorded as a decision step with this rule, so the page can show it as
// added and let the user remove it.
inline constexpr const char* kRuleIntermediaryAdded = "GE.ROUTING.INTERMEDIARY_ADDED";
void AutoPopulateCorrespondent(domain::PaymentInstruction* inst);

struct ExtractedTaxIdentifier {
  std::string Identifier;   // 9 or 11 digits, empty when none was found
  bool IsPersonal = false;  // an 11-digit personal number
  std::string Remainder;    // the text without a labelled identifier
};

// Finds a Vovizazn tax identifier in a text: a labelled company code, then a
// labelled personal number, then a bare 11-digit and a bare 9-digit number.
ExtractedTaxIdentifier ExtractTaxIdentifier(std::string_view text);

// Trims spaces, commas, semicolons, hyphens and slashes from both ends and
// collapses every run of white space inside to one blank.
std::string normalizeSpaces(std::string_view text);

}  // namespace vel::mapper
