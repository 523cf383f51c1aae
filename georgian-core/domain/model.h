// The payment instruction and its parts, and the bank's account records.
// These are plain records; their JSON keys and omit rules are the contract
// with the page and the bank, declared once per record in its field table.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "domain/money.h"
#include "support/json.h"
#include "support/timestamp.h"

namespace vel::domain {

using support::Timestamp;

// Enumerated texts. A field of these types may hold any text when read.
using Severity = std::string;
using TrafficLight = std::string;
using ClearingRail = std::string;
using ChargeBearer = std::string;
using TBCOrderType = std::string;

// Severity is plain text, so these constants fix the spelling that comparisons depend on. Text
// read from JSON may be none of the three, and code that branches on it must allow for that.
inline constexpr const char* kSeverityBlock = "BLOCK";
inline constexpr const char* kSeverityWarn = "WARN";
inline constexpr const char* kSeverityInfo = "INFO";

// Spellings for ValidationSummary::Signal, which is empty, and so none of these, until someone
// sets it.
inline constexpr const char* kSignalGreen = "GREEN";
inline constexpr const char* kSignalYellow = "YELLOW";
inline constexpr const char* kSignalRed = "RED";

// Spellings for PaymentInstruction::Rail; the field itself accepts other text too.
inline constexpr const char* kRailATS = "ATS";
inline constexpr const char* kRailSWIFT = "SWIFT";
inline constexpr const char* kRailSEPA = "SEPA";
inline constexpr const char* kRailDLT = "DLT";

// These are ISO 20022 charge bearer codes, so the four letters must stay exactly as they are.
inline constexpr const char* kChargeShared = "SHAR";
inline constexpr const char* kChargeDebtor = "DEBT";
inline constexpr const char* kChargeCreditor = "CRED";
inline constexpr const char* kChargeServiceLevel = "SLEV";

// The myg: prefix is part of each value, so comparing with the bare type name does not match.
inline constexpr const char* kOrderWithinBank = "myg:TransferWithinBankPaymentOrderIo";
inline constexpr const char* kOrderOwnAccounts = "myg:TransferBetweenOwnAccountsPaymentOrderIo";
inline constexpr const char* kOrderOtherBankNational = "myg:TransferToOtherBankNationalCurrencyPaymentOrderIo";
inline constexpr const char* kOrderOtherBankForeign = "myg:TransferToOtherBankForeignCurrencyPaymentOrderIo";
inline constexpr const char* kOrderTreasury = "myg:TreasuryTransferPaymentOrderIo";

// Holds an address in separate parts and as free lines side by side. IsStructured looks only at
// TownName and Country, so filling AdrLines does not change its answer.
struct PostalAddress {
  std::string Dept;
  std::string SubDept;
  std::string StreetName;
  std::string Building;
  std::string BuildingName;
  std::string Floor;
  std::string PostBox;
  std::string Room;
  std::string PostCode;
  std::string TownName;
  std::string TownLocation;
  std::string DistrictName;
  std::string CountrySubDiv;
  // Only the length counts for IsStructured: "GE" passes and "GEO" does not, and the code is not
  // looked up in any list.
  std::string Country;
  std::vector<std::string> AdrLines;

  // True when the town is set and the country is exactly two characters.
  bool IsStructured() const;
};
// Which of the two macros a member uses is part of the JSON contract, so switching one changes
// what the other side receives even though the key stays the same.
VEL_JSON_RECORD(PostalAddress, VEL_FIELD_OMIT("dept", Dept), VEL_FIELD_OMIT("sub_dept", SubDept),
                VEL_FIELD("street_name", StreetName), VEL_FIELD("building", Building),
                VEL_FIELD_OMIT("building_name", BuildingName), VEL_FIELD_OMIT("floor", Floor),
                VEL_FIELD_OMIT("post_box", PostBox), VEL_FIELD_OMIT("room", Room),
                VEL_FIELD("post_code", PostCode), VEL_FIELD("town_name", TownName),
                VEL_FIELD_OMIT("town_location", TownLocation), VEL_FIELD_OMIT("district_name", DistrictName),
                VEL_FIELD_OMIT("country_sub_div", CountrySubDiv), VEL_FIELD("country", Country),
                VEL_FIELD_OMIT("adr_lines", AdrLines))

struct Party {
  std::string Name;
  // Kept beside Name, so the Latin form does not overwrite the original spelling.
  std::string NameLatin;
  std::string TaxID;
  // Starts false, so a TaxID filled in without this flag reads as not personal.
  bool IsPersonalID = false;
  std::string Account;
  // Describes the text in Account and is not worked out from it, so code that replaces Account
  // must set this again.
  bool IsIBAN = false;
  PostalAddress Address;
  // The address as one text, beside the parts in Address; changing one does not update the other.
  std::string RawAddressStr;
};
VEL_JSON_RECORD(Party, VEL_FIELD("name", Name), VEL_FIELD("name_latin", NameLatin), VEL_FIELD("tax_id", TaxID),
                VEL_FIELD("is_personal_id", IsPersonalID), VEL_FIELD("account", Account),
                VEL_FIELD("is_iban", IsIBAN), VEL_FIELD("address", Address),
                VEL_FIELD_OMIT("raw_address_str", RawAddressStr))

struct FinancialAgent {
  std::string BIC;
  std::string Name;
  std::string NameGE;
  PostalAddress Address;
  std::string BankCode;
};
VEL_JSON_RECORD(FinancialAgent, VEL_FIELD("bic", BIC), VEL_FIELD("name", Name), VEL_FIELD_OMIT("name_ge", NameGE),
                VEL_FIELD("address", Address), VEL_FIELD_OMIT("bank_code", BankCode))

struct ThreeRegisters {
  std::string PurposeCode;
  std::string PurposeName;
  std::string CategoryPurpose;
  // Held apart from the TaxID of the debtor Party, and nothing in these records keeps the two
  // equal.
  std::string DebtorTaxID;
  std::string CreditorTaxID;
  std::string TreasuryCode;
  std::string TreasuryName;
  std::string UltimateTaxID;
  // Counterpart of PaymentInstruction::RawRemittance, which is stored separately, so an edit to
  // either leaves the other as it was.
  std::string CleanRemittance;
};
VEL_JSON_RECORD(ThreeRegisters, VEL_FIELD("purpose_code", PurposeCode), VEL_FIELD_OMIT("purpose_name", PurposeName),
                VEL_FIELD_OMIT("category_purpose", CategoryPurpose), VEL_FIELD("debtor_tax_id", DebtorTaxID),
                VEL_FIELD_OMIT("creditor_tax_id", CreditorTaxID), VEL_FIELD_OMIT("treasury_code", TreasuryCode),
                VEL_FIELD_OMIT("treasury_name", TreasuryName), VEL_FIELD_OMIT("ultimate_tax_id", UltimateTaxID),
                VEL_FIELD("clean_remittance", CleanRemittance))

struct Suggestion {
  std::string FieldPath;
  std::string ProposedVal;
  std::string Reason;
  // Keys are unique and iterate in sorted order, so one suggestion cannot hold two values for the
  // same key.
  std::map<std::string, std::string> Updates;
};
VEL_JSON_RECORD(Suggestion, VEL_FIELD("field_path", FieldPath), VEL_FIELD("proposed_val", ProposedVal),
                VEL_FIELD("reason", Reason), VEL_FIELD_OMIT("updates", Updates))

struct Finding {
  std::string RuleID;
  ::vel::domain::Severity Severity;
  std::string FieldPath;
  std::string Message;
  std::string IsoTag;
  // The full type name is needed because the member has the same name. Empty means that the
  // finding proposes no change.
  std::optional<::vel::domain::Suggestion> Suggestion;
};
VEL_JSON_RECORD(Finding, VEL_FIELD("rule_id", RuleID), VEL_FIELD("severity", Severity),
                VEL_FIELD("field_path", FieldPath), VEL_FIELD("message", Message), VEL_FIELD_OMIT("iso_tag", IsoTag),
                VEL_FIELD_OMIT("suggestion", Suggestion))

struct ValidationSummary {
  TrafficLight Signal;
  // Starts false, so a payment that has not been validated yet is not marked as releasable.
  bool CanRelease = false;
  // The three counts match the severities BLOCK, WARN and INFO and are stored, not computed here.
  // Code that changes Findings must update them: two blocking findings and one warning give 2, 1
  // and 0.
  int64_t BlockCount = 0;
  int64_t WarnCount = 0;
  int64_t InfoCount = 0;
  std::vector<Finding> Findings;
};
VEL_JSON_RECORD(ValidationSummary, VEL_FIELD("signal", Signal), VEL_FIELD("can_release", CanRelease),
                VEL_FIELD("block_count", BlockCount), VEL_FIELD("warn_count", WarnCount),
                VEL_FIELD("info_count", InfoCount), VEL_FIELD("findings", Findings))

struct Truncation {
  std::string FieldPath;
  std::string Original;
  std::string Kept;
  // Stored instead of being worked out from Original, so whoever fills the record must measure it
  // in the same unit as Limit.
  int64_t OriginalLen = 0;
  int64_t Limit = 0;
};
VEL_JSON_RECORD(Truncation, VEL_FIELD("field_path", FieldPath), VEL_FIELD("original", Original),
                VEL_FIELD("kept", Kept), VEL_FIELD("original_len", OriginalLen), VEL_FIELD("limit", Limit))

struct DecisionStep {
  // One change to one field, with its text before and after. A step has no time or number of its
  // own, so its order is known only from its place in DecisionTrail.
  std::string Stage;
  std::string FieldPath;
  std::string Before;
  std::string After;
  std::string RuleID;
};
VEL_JSON_RECORD(DecisionStep, VEL_FIELD("stage", Stage), VEL_FIELD("field_path", FieldPath),
                VEL_FIELD("before", Before), VEL_FIELD("after", After), VEL_FIELD("rule_id", RuleID))

struct AsReceivedSnapshot {
  // Keeps the source's values beside the working ones of the payment, so it has to be filled
  // before those are changed, or the comparison with what arrived is lost.
  std::string RawSource;
  std::string RawPayloadHash;
  std::string DebtorName;
  std::string CreditorName;
  std::string Remittance;
  Timestamp CapturedAt;
  // The amount as the source wrote it, for a source that writes text: an
  // amount that cannot be read is reported with it instead of as zero.
  std::string Amount;
};
VEL_JSON_RECORD(AsReceivedSnapshot, VEL_FIELD("raw_source", RawSource), VEL_FIELD("raw_payload_hash", RawPayloadHash),
                VEL_FIELD("debtor_name", DebtorName), VEL_FIELD("creditor_name", CreditorName),
                VEL_FIELD("remittance", Remittance), VEL_FIELD("captured_at", CapturedAt),
                VEL_FIELD_OMIT("amount", Amount))

struct PaymentInstruction {
  std::string MessageID;
  std::string InstructionID;
  std::string EndToEndID;
  std::string UETR;
  // An integer, so leading zeros are lost: "00123" is held as 123. The starting 0 cannot be told
  // from a document numbered 0.
  int64_t DocumentNumber = 0;
  // Text, unlike CreatedAt, so it can hold a date that does not parse.
  std::string ExecutionDate;
  Timestamp CreatedAt;
  ClearingRail Rail;
  ::vel::domain::ChargeBearer ChargeBearer;
  std::string Priority;
  // Counted in minor units of its own currency: 1500.25 GEL is held as 150025, while 1500 JPY is
  // held as 1500. The bare number means nothing without the currency.
  Money Amount;
  Party Debtor;
  Party Creditor;
  // Empty means that no such party was named, which differs from a Party whose members are all
  // blank. IntermediaryAgt works the same way.
  std::optional<Party> UltimateDebtor;
  FinancialAgent DebtorAgent;
  FinancialAgent CreditorAgent;
  std::optional<FinancialAgent> IntermediaryAgt;
  std::string RawRemittance;
  ThreeRegisters Registers;
  ::vel::domain::TBCOrderType TBCOrderType;
  std::string DLTLockID;
  std::string DLTAssetRef;
  AsReceivedSnapshot AsReceived;
  // Separate from Summary.Findings, which has the same type; replacing one list leaves the other
  // unchanged.
  std::vector<Finding> Findings;
  std::vector<Truncation> Truncations;
  std::vector<DecisionStep> DecisionTrail;
  ValidationSummary Summary;
};
// The member IntermediaryAgt travels as intermediary_agent, so keys must be read from this table
// and not guessed from member names. A new member needs an entry here to appear in the JSON.
VEL_JSON_RECORD(PaymentInstruction, VEL_FIELD("message_id", MessageID), VEL_FIELD("instruction_id", InstructionID),
                VEL_FIELD("end_to_end_id", EndToEndID), VEL_FIELD("uetr", UETR),
                VEL_FIELD("document_number", DocumentNumber), VEL_FIELD("execution_date", ExecutionDate),
                VEL_FIELD("created_at", CreatedAt), VEL_FIELD("rail", Rail), VEL_FIELD("charge_bearer", ChargeBearer),
                VEL_FIELD("priority", Priority), VEL_FIELD("amount", Amount), VEL_FIELD("debtor", Debtor),
                VEL_FIELD("creditor", Creditor), VEL_FIELD_OMIT("ultimate_debtor", UltimateDebtor),
                VEL_FIELD("debtor_agent", DebtorAgent), VEL_FIELD("creditor_agent", CreditorAgent),
                VEL_FIELD_OMIT("intermediary_agent", IntermediaryAgt), VEL_FIELD("raw_remittance", RawRemittance),
                VEL_FIELD("registers", Registers), VEL_FIELD("tbc_order_type", TBCOrderType),
                VEL_FIELD_OMIT("dlt_lock_id", DLTLockID), VEL_FIELD_OMIT("dlt_asset_ref", DLTAssetRef),
                VEL_FIELD("as_received", AsReceived), VEL_FIELD("findings", Findings),
                VEL_FIELD_OMIT("truncations", Truncations), VEL_FIELD_OMIT("decision_trail", DecisionTrail),
                VEL_FIELD("summary", Summary))

}  // namespace vel::domain
