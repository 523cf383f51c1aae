// The records the service answers with, under the keys the terminal's page
// reads: a booked payment (the journal's payment record and, with a status
// report, the receipt record) and a posted fee.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/json.h"

namespace vel::officer {

// Booking states and the ISO 20022 transaction status each one reports.
inline constexpr const char* kBookReady = "Ready";       // ACWC
inline constexpr const char* kBookHold = "Hold";         // PDNG
inline constexpr const char* kBookSent = "Sent";         // ACSP
inline constexpr const char* kBookDone = "Done";         // ACSC
inline constexpr const char* kBookRejected = "Rejected"; // RJCT

struct RecordAddress {
  std::string StreetName;
  std::string Building;
  std::string PostCode;
  std::string TownName;
  std::string Country;
};
VEL_JSON_RECORD(RecordAddress, VEL_FIELD_OMIT("StreetName", StreetName), VEL_FIELD_OMIT("Building", Building),
                VEL_FIELD_OMIT("PostCode", PostCode), VEL_FIELD_OMIT("TownName", TownName),
                VEL_FIELD_OMIT("Country", Country))

struct RecordParty {
  std::string Name;
  std::string OrgID;  // tax identifier
  std::string Account;
  RecordAddress Address;
};
VEL_JSON_RECORD(RecordParty, VEL_FIELD("Name", Name), VEL_FIELD_OMIT("OrgID", OrgID),
                VEL_FIELD_OMIT("Account", Account), VEL_FIELD("Address", Address))

struct RecordAgent {
  std::string BIC;
  std::string Name;
};
VEL_JSON_RECORD(RecordAgent, VEL_FIELD("BIC", BIC), VEL_FIELD_OMIT("Name", Name))

struct RecordAmount {
  int64_t Minor = 0;  // hundredths (minor units of the currency)
  std::string CCY;
  std::string Decimal;  // as the message wrote it
};
VEL_JSON_RECORD(RecordAmount, VEL_FIELD("Minor", Minor), VEL_FIELD("CCY", CCY), VEL_FIELD("Decimal", Decimal))

struct RecordFinding {
  std::string RuleID;
  std::string Severity;
  std::string FieldPath;
  std::string Message;
};
VEL_JSON_RECORD(RecordFinding, VEL_FIELD("RuleID", RuleID), VEL_FIELD("Severity", Severity),
                VEL_FIELD_OMIT("FieldPath", FieldPath), VEL_FIELD("Message", Message))

// A fee booked on a payment, as the payment lists it.
struct BookedCharge {
  std::string Amt;  // decimal text
  std::string Ccy;
  std::string Ref;  // the fee's posting message identification
};
VEL_JSON_RECORD(BookedCharge, VEL_FIELD("amt", Amt), VEL_FIELD("ccy", Ccy), VEL_FIELD("ref", Ref))

struct PaymentRecord {
  std::string ID;  // PMT-NNNNNN
  std::string MsgID;
  std::string PmtInfID;
  std::string BatchID;  // PmtInfID, when the message carries several payments
  std::string InstrID;
  std::string EndToEndID;
  std::string UETR;
  std::string CreatedAt;
  std::string UpdatedAt;
  std::string ExecutionDate;
  std::string Rail;
  std::string SettlementMethod;
  std::string ChargeBearer;
  RecordParty Debtor;
  RecordParty Creditor;
  RecordAgent DebtorAgent;
  RecordAgent CreditorAgent;
  RecordAmount Amount;
  std::string PurposeCode;
  std::string CategoryPurpose;
  std::string Remittance;
  std::string UltmtDebtorName;
  std::string UltmtDebtorOrgID;
  std::string Signal;  // the validation engine's traffic light
  std::vector<RecordFinding> Findings;
  // The state, kept in the book's columns.
  std::string Book;
  std::string TxSts;
  std::string StsRsn;      // ISO reason code of a rejection
  std::string ReasonName;  // its name, or the officer's reason text
  std::string Note;        // the officer's note (hold, reject)
  std::vector<BookedCharge> BookedCharges;
  // Officers who approved its release, in order (four eyes), and how many
  // must, when the release needs a second officer.
  std::vector<std::string> Approvals;
  int64_t ApprovalsNeeded = 0;
};
VEL_JSON_RECORD(PaymentRecord, VEL_FIELD("ID", ID), VEL_FIELD("MsgID", MsgID), VEL_FIELD("PmtInfID", PmtInfID),
                VEL_FIELD_OMIT("BatchID", BatchID),
                VEL_FIELD("InstrID", InstrID), VEL_FIELD("EndToEndID", EndToEndID), VEL_FIELD("UETR", UETR),
                VEL_FIELD("CreatedAt", CreatedAt), VEL_FIELD("UpdatedAt", UpdatedAt),
                VEL_FIELD_OMIT("ExecutionDate", ExecutionDate), VEL_FIELD("Rail", Rail),
                VEL_FIELD("SettlementMethod", SettlementMethod), VEL_FIELD_OMIT("ChargeBearer", ChargeBearer),
                VEL_FIELD("Debtor", Debtor), VEL_FIELD("Creditor", Creditor), VEL_FIELD("DebtorAgent", DebtorAgent),
                VEL_FIELD("CreditorAgent", CreditorAgent), VEL_FIELD("Amount", Amount),
                VEL_FIELD_OMIT("PurposeCode", PurposeCode), VEL_FIELD_OMIT("CategoryPurpose", CategoryPurpose),
                VEL_FIELD_OMIT("Remittance", Remittance), VEL_FIELD_OMIT("UltmtDebtorName", UltmtDebtorName),
                VEL_FIELD_OMIT("UltmtDebtorOrgID", UltmtDebtorOrgID), VEL_FIELD("Signal", Signal),
                VEL_FIELD("Findings", Findings), VEL_FIELD("Book", Book), VEL_FIELD("txSts", TxSts),
                VEL_FIELD_OMIT("stsRsn", StsRsn), VEL_FIELD_OMIT("reasonName", ReasonName),
                VEL_FIELD_OMIT("Note", Note), VEL_FIELD("BookedCharges", BookedCharges),
                VEL_FIELD_OMIT("approvals", Approvals), VEL_FIELD_OMIT("approvals_needed", ApprovalsNeeded))

// A fee as the charges list gives it.
struct ChargeRecord {
  std::string ID;  // CHG-NNNNNN
  std::string Kind;
  std::string MsgID;  // the posting message identification
  std::string UETR;   // of the parent payment
  std::string Payment;
  std::string Amount;
  std::string Ccy;
  std::string Description;
  std::string ReceivedAt;
};
VEL_JSON_RECORD(ChargeRecord, VEL_FIELD("id", ID), VEL_FIELD("kind", Kind), VEL_FIELD("msg_id", MsgID),
                VEL_FIELD("uetr", UETR), VEL_FIELD("payment", Payment), VEL_FIELD("amount", Amount),
                VEL_FIELD("ccy", Ccy), VEL_FIELD("description", Description), VEL_FIELD("received_at", ReceivedAt))

// The transaction status a booking state reports.
std::string TxStatusOfBook(const std::string& book);

}  // namespace vel::officer
