// The status reason table: every ISO 20022 status reason code that a bank may
// return plus the system's own BLOCK, in ascending code order. The codes a
// client meets most often carry a short explanation of our own; the others
// explain themselves with their ISO name and definition and a generic fix.
#include <map>

#include "library/tables.h"

namespace vel::library {

namespace {

// The Fix of every code that has no curated row. It has to make sense for any reason code, so it
// points to the bank's message and names no particular field.
constexpr const char* kGenericFix =
    "Check the field indicated by the bank message; correct structured data and resubmit via your bank.";

// The short explanation that replaces the ISO wording of one code. A row must give all three
// texts, because buildRejectReasons assigns each pointer to a std::string and a member left out
// would be null.
struct CuratedReason {
  const char* Title;
  const char* Why;
  const char* Fix;
};

// Returns the curated explanations keyed by status reason code. The only reader is the add step of
// buildRejectReasons, which asks for the codes of the ISO list and for BLOCK. A row under any
// other code would therefore never reach the finished table, and a mistyped code would silently
// leave the real one with its ISO wording and the generic fix.
const std::map<std::string, CuratedReason>& curatedReasons() {
  // The map orders its keys itself, so the position of a row in this list does not affect the
  // result; ascending order just makes a code easy to find. Each code may appear once: a map keeps
  // a single entry per key, so a second row for the same code would be lost without an error. The
  // key must equal the ISO code exactly, including upper case, because the search compares whole
  // strings.
  static const std::map<std::string, CuratedReason> reasons = {
      {"AC01", {"Incorrect account number", "The account number format or value looks wrong.",
                "Re-check IBAN/account digits against the beneficiary document."}},
      {"AC02", {"Invalid sender account", "The debtor account number is missing or not valid.",
                "Check your own IBAN against your bank statement and resubmit."}},
      {"AC03", {"Invalid receiver account", "The creditor account number is missing or not valid.",
                "Re-check the beneficiary IBAN/account against the invoice."}},
      {"AC04", {"Account closed", "The receiving account has been closed at its bank.",
                "Ask the beneficiary for their current account details."}},
      {"AC06", {"Account blocked", "The account is blocked and cannot take postings.",
                "Contact the account holder or your bank before paying again."}},
      {"AC13", {"Invalid sender account type", "The debtor account type is missing or not accepted.",
                "Pay from a current (settlement) account or ask your bank which account type to use."}},
      {"AC14", {"Invalid receiver account type", "The creditor account type is missing or not accepted.",
                "Ask the beneficiary for an account that can receive this payment."}},
      {"AC15", {"Receiver account details changed", "The beneficiary's account details have changed.",
                "Confirm the new account details with the beneficiary through a trusted channel."}},
      {"AC16", {"Card number invalid", "The credit or debit card number is not valid.",
                "Use an account number (IBAN) instead of a card number."}},
      {"AG01", {"Transaction not allowed on this account",
                "This type of transaction is forbidden on the account (no agreement).",
                "Ask your bank to enable the service or pay from another account."}},
      {"AG02", {"Invalid bank operation code", "The bank operation code is not valid for the receiver.",
                "Check the payment type with your bank and resubmit."}},
      {"AM01", {"Zero amount", "The payment amount is zero.", "Enter the payment amount."}},
      {"AM02", {"Amount above the allowed maximum", "The amount is greater than the maximum allowed.",
                "Split the payment or ask your bank to raise the limit."}},
      {"AM03", {"Currency not allowed", "The currency cannot be processed under the existing agreement.",
                "Pay in a currency your agreement allows or ask your bank to add it."}},
      {"AM04", {"Insufficient funds", "Available funds are insufficient.",
                "Fund the account or reduce the amount — decision stays with the bank."}},
      {"AM05", {"Duplicate payment", "The bank sees this payment as a duplicate.",
                "Check the journal before resending — the first payment may already be on its way."}},
      {"AM06", {"Amount below the agreed minimum", "The amount is less than the agreed minimum.",
                "Increase the amount or use another payment type."}},
      {"AM07", {"Amount blocked by authorities", "The amount has been blocked by regulatory authorities.",
                "Contact your bank — only the bank and the authority can release it."}},
      {"AM09", {"Wrong amount", "The amount received is not the amount agreed or expected.",
                "Compare the amount with the invoice and agree any difference with the beneficiary."}},
      {"AM21", {"Limit exceeded", "The amount exceeds the limits agreed between you and the bank.",
                "Split the payment or ask your bank to raise the limit."}},
      {"BE01", {"Name does not match the account", "The receiver's name is not consistent with the account number.",
                "Use the exact legal name registered for the beneficiary account."}},
      {"BE04", {"Missing beneficiary address", "Beneficiary address is missing or not structured.",
                "Enter country and city in separate fields (CBPR+ minimum)."}},
      {"BE05", {"Initiating party not recognised", "The party who sent the payment is not recognised by the receiver.",
                "Check the initiating party details with your bank."}},
      {"BE06", {"Unknown receiver", "The receiver is not known at the bank or no longer exists in its books.",
                "Confirm the beneficiary and its bank with the beneficiary."}},
      {"BE07", {"Missing sender address", "The debtor address is missing or not correct.",
                "Enter your country and city in separate fields (CBPR+ minimum)."}},
      {"BE08", {"Missing sender name", "The debtor name is missing.", "Enter the full legal name of the sender."}},
      {"BLOCK", {"Account blocked by legal decision", "Account is blocked under a legal decision.",
                 "Only the bank / court process can clear this — do not resubmit blindly."}},
      {"CH03", {"Execution date too far ahead", "The requested execution date is too far in the future.",
                "Choose an execution date closer to today."}},
      {"CH04", {"Execution date in the past", "The requested execution date is too far in the past.",
                "Set the execution date to today or a later business day."}},
      {"CH07", {"Element not allowed here", "An element was used at a level where it is not allowed.",
                "Remove the element the bank names and resubmit."}},
      {"CH09", {"Mandate changes not allowed", "Changes to the mandate are not allowed.",
                "Keep the original mandate details or set up a new mandate."}},
      {"CH10", {"Mandate change details missing", "Information on the mandate changes is missing.",
                "Add the original mandate details to the payment."}},
      {"CH11", {"Creditor identifier incorrect", "The creditor identifier is incorrect.",
                "Check the creditor identifier with the beneficiary."}},
      {"CH16", {"Field content incorrect", "The content of a field is formally incorrect.",
                "Correct the field the bank names (format, length, characters) and resubmit."}},
      {"CH17", {"Field not allowed", "A field that is not allowed was sent.",
                "Leave out the field the bank names and resubmit."}},
      {"CH20", {"Too many decimals for the currency", "The number of decimals does not fit the currency.",
                "Adjust amount precision for the selected currency."}},
      {"CH21", {"Mandatory field missing", "A mandatory field is missing.",
                "Fill in the field the bank names and resubmit."}},
      {"CN01", {"Authorisation cancelled", "The authorisation of the payment was cancelled.",
                "Authorise the payment again in your bank channel."}},
      {"CURR", {"Incorrect currency", "The payment currency is incorrect.",
                "Check the currency on the invoice and the account."}},
      {"CUST", {"Cancelled at the payer's request", "The payment was cancelled at the debtor's request.",
                "No action needed if the cancellation was intended; otherwise create a new payment."}},
      {"DT01", {"Invalid date", "A date in the payment is invalid or missing.",
                "Check the execution date and resubmit."}},
      {"DUPL", {"Duplicate payment", "The payment or charge duplicates another one.",
                "Check the journal before resending — do not pay twice."}},
      {"ED05", {"Settlement failed", "Settlement of the payment failed.",
                "Ask your bank for the reason before resending."}},
      {"FF01", {"Invalid file format", "The file or message format is incomplete or invalid.",
                "Regenerate the message and send it again; if it persists, send it to your bank."}},
      {"FF05", {"Invalid local instrument", "The local instrument code is missing or invalid.",
                "Choose the payment type again (SEPA, SWIFT or domestic) and resubmit."}},
      {"FF07", {"Remittance info invalid", "Remittance information is invalid or too long.",
                "Shorten / structure remittance (Field70) to scheme limits."}},
      {"FOCR", {"Returned after a cancellation request", "The payment was returned following a cancellation request.",
                "No action needed if you asked to cancel; otherwise contact your bank."}},
      {"FRAD", {"Fraud suspected", "The payment was cancelled because its origin was found to be fraudulent.",
                "Contact your bank at once and check who initiated the payment."}},
      {"G000", {"Passed on and tracked", "The bank passed the payment on to the next bank; it can be tracked.",
                "No action needed — follow the payment with its reference."}},
      {"G001", {"Passed on, not tracked", "The bank passed the payment on to the next bank; it is not tracked.",
                "No action needed — ask the beneficiary's bank for further status."}},
      {"MD01", {"No mandate", "There is no mandate for this collection.",
                "Agree a mandate with the payer before collecting."}},
      {"MD06", {"Refund requested by the customer", "The end customer asked for the money back.",
                "Contact the customer to settle the disagreement."}},
      {"MD07", {"Customer deceased", "The end customer is deceased.",
                "Contact the bank to settle the payment with the estate."}},
      {"MS03", {"Reason not given by the bank", "The bank did not give a reason.",
                "Ask your bank for the reason before resending."}},
      {"NARR", {"Reason given as text", "The reason is given as free text in the bank message.",
                "Read the bank's text and correct the payment accordingly."}},
      {"NOAS", {"No answer from the beneficiary", "The beneficiary did not respond.",
                "Contact the beneficiary directly."}},
      {"RC01", {"Bank identifier incorrect", "The bank identifier (BIC) has an incorrect format.",
                "Format: 4 letters (bank) + 2 (country) + 2 (city) + optional 3 (branch)."}},
      {"RC07", {"Invalid receiver BIC", "The creditor bank BIC is invalid or missing.",
                "Check the beneficiary bank BIC against the invoice."}},
      {"RR01", {"Sender account or ID missing", "The debtor account or identification required by regulation is missing.",
                "Add your IBAN and tax identifier and resubmit."}},
      {"RR02", {"Sender name or address missing", "The debtor name or address required by regulation is missing.",
                "Enter the full sender name and structured address."}},
      {"RR03", {"Receiver name or address missing", "The creditor name or address required by regulation is missing.",
                "Enter the full receiver name and structured address."}},
      {"RR04", {"Regulatory reason", "The payment was stopped for a regulatory reason.",
                "Contact your bank — it decides what documents are needed."}},
      {"RR05", {"Regulatory reporting invalid", "Regulatory or central bank reporting data is missing or invalid.",
                "Complete the reporting fields the bank names and resubmit."}},
      {"RR06", {"Tax information invalid", "Tax information is missing, incomplete or invalid.",
                "Check the tax identifier and treasury code and resubmit."}},
      {"RR07", {"Remittance structure invalid", "The remittance structure does not fit this payment type.",
                "Use free-text remittance or a valid structured reference."}},
      {"RR08", {"Remittance truncated", "The remittance text was cut to fit this payment type.",
                "Keep the invoice reference within 140 characters."}},
      {"RR09", {"Creditor reference invalid", "The structured creditor reference is invalid or missing.",
                "Check the reference on the invoice (RF check digits) and resubmit."}},
      {"RR10", {"Character set invalid", "Character set is not allowed.",
                "Use Latin / allowed charset only in payment fields."}},
      {"RR11", {"Bank service ID invalid", "The identification of a bank service is invalid or missing.",
                "Ask your bank for the correct service code."}},
      {"RR12", {"Party ID invalid", "An identification required in this country or payment type is invalid or missing.",
                "Add the party's tax or registration number and resubmit."}},
      {"SL01", {"Stopped by a bank service", "A specific service of your bank stopped the payment.",
                "Ask your bank which service applied and how to release the payment."}},
      {"TECH", {"Technical problem", "A technical problem occurred in processing.",
                "Retry later; if it persists, send the technical log to your bank."}},
      {"TM01", {"Received after cut-off", "The payment arrived after the agreed cut-off time.",
                "Resubmit for the next business day or before the cut-off."}},
      {"UPAY", {"Payment not justified", "The payment is not justified.",
                "Check the payment with the beneficiary before resending."}},
  };
  // The map is a function-local static, so this reference and the iterators taken from it stay
  // valid for the rest of the program. That allows a caller to compare a find result with the end
  // iterator of a separate call.
  return reasons;
}

// Merges the ISO list with the curated explanations and puts BLOCK in its alphabetical place. The
// output order is the input order of IsoStatusReasons plus that one insertion; nothing is sorted
// here, so the ISO list must already be in ascending code order for the result to be so.
std::vector<RejectReasonEntry> buildRejectReasons() {
  std::vector<RejectReasonEntry> rows;
  // One more than the ISO list, to leave room for BLOCK, so the vector does not have to grow and
  // move its rows while it is filled.
  rows.reserve(IsoStatusReasons().size() + 1);
  // Appends one finished row and is shared by the ISO codes and BLOCK, so both get their curated
  // text in the same way. It appends at the end, which means the caller decides the order. Both
  // name and definition must be non-null, since each is copied into two strings.
  auto add = [&rows](const std::string& code, const char* name, const char* definition) {
    // Starts with the answer for a code without a curated row: the ISO name doubles as Title, the
    // ISO definition doubles as Why, and Fix is the generic one. The values follow the declaration
    // order of RejectReasonEntry, whose first six members are all strings, so swapping two of them
    // would still compile.
    RejectReasonEntry e{code, name, definition, name, definition, kGenericFix, false};
    // Both calls return the same static map, so the iterator and the end it is compared with
    // belong together. No match is the normal case for a rarer code and leaves the defaults in
    // place.
    if (auto c = curatedReasons().find(code); c != curatedReasons().end()) {
      // Only the three user-facing texts are replaced. Name and Definition keep what the caller
      // passed, so a curated row still shows the ISO wording beside the short one. For AC04, Title
      // becomes "Account closed" and Fix becomes the advice to ask the beneficiary for current
      // account details, while Name stays as the ISO list gives it.
      e.Title = c->second.Title;
      e.Why = c->second.Why;
      e.Fix = c->second.Fix;
      // Tells a reader that Title, Why and Fix come from the curated map. Without it, such a row
      // could not be told from one that repeats the ISO name and definition.
      e.Curated = true;
    }
    rows.push_back(std::move(e));
  };
  // Stays true once BLOCK is in, because every later code also sorts after BLOCK and would
  // otherwise insert it again.
  bool block_added = false;
  // One pass is enough: each ISO code is added in turn, and BLOCK goes in just before the first
  // code that sorts after it.
  for (const auto& iso : IsoStatusReasons()) {
    // The conversion to std::string makes this an alphabetical comparison; two plain C strings
    // would be compared by address. BE08 is not greater than BLOCK, as E comes before L in the
    // second place, so the loop goes on. CH03 is greater, as C comes after B in the first place,
    // so BLOCK is added ahead of it. The insertion happens only inside the loop and so relies on
    // the ISO list having at least one code after BLOCK.
    if (!block_added && std::string(iso.Code) > "BLOCK") {
      // BLOCK is the system's own code and has no ISO name or definition to pass. Its Title, Why
      // and Fix come from the curated map, so the BLOCK row there must stay: it is the only source
      // of an explanation for this code.
      add("BLOCK", "", "");
      block_added = true;
    }
    // Runs for every ISO code, including the one that has just triggered the insertion, so BLOCK
    // is added beside that code and does not take its place.
    add(iso.Code, iso.Name, iso.Definition);
  }
  return rows;
}

}  // namespace

// Gives the merged table by reference, so callers share one copy. A code can be found here whether
// or not it is curated; the Curated flag tells the two kinds apart.
const std::vector<RejectReasonEntry>& RejectReasonTable() {
  // The first call builds the table, and with it the curated map it reads. Other threads that
  // arrive meanwhile wait until it is complete, so none sees a half-filled table. If building
  // throws, the static counts as not initialised and the next call tries again.
  static const std::vector<RejectReasonEntry> rows = buildRejectReasons();
  return rows;
}

}  // namespace vel::library
