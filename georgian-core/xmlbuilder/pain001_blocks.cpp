/*
 * Turns payment data into the elements of a pain.001 message, appending to an XMLLines that the
 * caller owns. A builder opens the document, writes the group header, then for each block opens
 * PmtInf, writes its head and transactions and closes it, and finally closes the document. The
 * order of calls is the order of elements, which the schema fixes, so moving a call changes the
 * message's validity. Payment text goes through LeafValue, LeafIfValue, LeafValueCut or XMLValue,
 * while Leaf and Line receive fixed markup or text already prepared. Levels are passed as absolute
 * nesting depths and must match the elements open at that point.
 */
#include "xmlbuilder/pain001_blocks.h"

#include "support/goformat.h"
#include "support/strings.h"

namespace vel::xmlbuilder {

using domain::Party;
using domain::PaymentInstruction;
using domain::PostalAddress;

namespace {

constexpr int kNameLimit = 140;

// Nesting levels of the blocks that recur (two spaces each).
constexpr int kGroupHeaderParty = 4;  // InitgPty children
constexpr int kDebtor = 4;            // Dbtr, DbtrAcct children
constexpr int kTransactionParty = 5;  // UltmtDbtr, Cdtr, CdtrAcct children

// Returns finished markup that is written as a raw line. ATS and TBC share one level, and a rail
// not named here, including an empty one, gets the SEPA code.
std::string_view serviceLevel(std::string_view rail) {
  if (rail == "ATS" || rail == "TBC") return "<SvcLvl><Prtry>NBG-ATS-RTGS</Prtry></SvcLvl>";
  if (rail == "DLT") return "<SvcLvl><Prtry>NBG-DLT-SANDBOX</Prtry></SvcLvl>";
  return "<SvcLvl><Cd>SEPA</Cd></SvcLvl>";
}

// Reduces free text to the two words used in the message: " high " gives HIGH, while an empty or
// unknown text gives NORM.
std::string_view priority(std::string_view raw) {
  const std::string_view p = support::TrimSpace(raw);
  // Producers write the upper-case words; only other texts need folding.
  const bool high = p == "HIGH" || (p != "NORM" && !p.empty() && support::ToUpper(p) == "HIGH");
  return high ? "HIGH" : "NORM";
}

// Falls back to the stored name when no Latin form exists. The result refers into the party, which
// must outlive its use.
const std::string& chosenName(const Party& party, bool latin) {
  return latin && !party.NameLatin.empty() ? party.NameLatin : party.Name;
}

void partyNameLeaf(XMLLines& x, int level, const Party& party, bool latin) {
  x.LeafValueCut(level, "Nm", chosenName(party, latin), kNameLimit);
}

// A structured field is written only when it holds something after trimming,
// cut to its length in code points (a limit of 0: not cut).
void addressLeaf(XMLLines& x, int level, std::string_view name, const std::string& value, int limit) {
  if (!value.empty()) x.LeafIfValue(level, name, value, limit);
}

// The address as normalization left it: structured fields, address lines or
// both. Only the first two AdrLines positions are ever considered.
void renderPstlAdr(XMLLines& x, int level, const PostalAddress& a) {
  // The leaves below follow the schema's sequence for a postal address, so a new field has to be
  // inserted at its place there and not appended.
  const int in = level + 1;
  x.Open(level, "PstlAdr");
  addressLeaf(x, in, "Dept", a.Dept, 70);
  addressLeaf(x, in, "SubDept", a.SubDept, 70);
  addressLeaf(x, in, "StrtNm", a.StreetName, 70);
  addressLeaf(x, in, "BldgNb", a.Building, 16);
  addressLeaf(x, in, "BldgNm", a.BuildingName, 35);
  addressLeaf(x, in, "Flr", a.Floor, 70);
  addressLeaf(x, in, "PstBx", a.PostBox, 16);
  addressLeaf(x, in, "Room", a.Room, 70);
  addressLeaf(x, in, "PstCd", a.PostCode, 16);
  addressLeaf(x, in, "TwnNm", a.TownName, 35);
  addressLeaf(x, in, "TwnLctnNm", a.TownLocation, 35);
  addressLeaf(x, in, "DstrctNm", a.DistrictName, 35);
  addressLeaf(x, in, "CtrySubDvsn", a.CountrySubDiv, 35);
  addressLeaf(x, in, "Ctry", a.Country, 0);
  // The limit counts positions, not filled lines: if the first line is empty, the second is still
  // written but a third does not move up.
  for (size_t i = 0; i < a.AdrLines.size() && i < 2; ++i) addressLeaf(x, in, "AdrLine", a.AdrLines[i], 70);
  x.Close(level, "PstlAdr");
}

// Persons and organisations alike are identified by their tax number (TXID).
void renderPartyID(XMLLines& x, int level, const std::string& tax_id, bool is_personal) {
  // Only the wrapping element depends on the flag; the number and its scheme are written alike for
  // both kinds.
  const std::string_view kind = is_personal ? "PrvtId" : "OrgId";
  x.Open(level, "Id");
  x.Open(level + 1, kind);
  x.Open(level + 2, "Othr");
  x.LeafValue(level + 3, "Id", tax_id);
  x.Line(level + 3, "<SchmeNm><Cd>TXID</Cd></SchmeNm>");
  x.Close(level + 2, "Othr");
  x.Close(level + 1, kind);
  x.Close(level, "Id");
}

// The account as stored: an IBAN, or any other account without a scheme.
void renderAcctID(XMLLines& x, int level, const std::string& account, bool is_iban) {
  x.Open(level, "Id");
  if (is_iban) {
    x.LeafValue(level + 1, "IBAN", account);
  } else {
    x.Open(level + 1, "Othr");
    x.LeafValue(level + 2, "Id", account);
    x.Close(level + 1, "Othr");
  }
  x.Close(level, "Id");
}

// Dbtr or Cdtr: the name, the address and the tax identifier when there is
// one.
void renderParty(XMLLines& x, int level, std::string_view tag, const Party& party, const std::string& tax_id,
                 bool latin) {
  x.Open(level, tag);
  partyNameLeaf(x, level + 1, party, latin);
  renderPstlAdr(x, level + 1, party.Address);
  // The number is passed in separately because callers take it from the payment's Registers,
  // whereas the person flag comes from the party.
  if (!tax_id.empty()) renderPartyID(x, level + 1, tax_id, party.IsPersonalID);
  x.Close(level, tag);
}

// An agent by BIC and name (the name is not cut), with its country when one
// is given.
void renderFinInstnId(XMLLines& x, int level, const domain::FinancialAgent& agent, std::string_view country) {
  x.Open(level, "FinInstnId");
  if (!agent.BIC.empty()) x.LeafValue(level + 1, "BICFI", agent.BIC);
  if (!agent.Name.empty()) x.LeafValue(level + 1, "Nm", agent.Name);
  // The country is written as given, so callers pass either a literal or text already run through
  // XMLValue.
  if (!country.empty()) x.Wrapped(level + 1, "PstlAdr", "Ctry", country);
  x.Close(level, "FinInstnId");
}

void renderUltimateDebtor(XMLLines& x, const Party& u, bool latin) {
  // With neither a name nor a tax number the whole element is left out. A Latin name alone does
  // not bring it back.
  if (u.Name.empty() && u.TaxID.empty()) return;
  x.Open(4, "UltmtDbtr");
  if (!chosenName(u, latin).empty()) partyNameLeaf(x, kTransactionParty, u, latin);
  if (!u.TaxID.empty()) renderPartyID(x, kTransactionParty, u.TaxID, u.IsPersonalID);
  x.Close(4, "UltmtDbtr");
}

void renderSupplementaryDLT(XMLLines& x, const PaymentInstruction& p) {
  x.Open(4, "SplmtryData");
  x.Leaf(5, "PlcAndNm", "NBG.DLT.SmartEscrow");
  x.Open(5, "Envlp");
  x.Open(6, "SmartCondition");
  x.LeafValue(7, "LockID", p.DLTLockID.empty() ? "DLT-LOCK-GE-2026-8841" : std::string_view(p.DLTLockID));
  x.LeafValue(7, "AssetRegistryID",
              p.DLTAssetRef.empty() ? "NAPR-GE-01.14.02.009.011" : std::string_view(p.DLTAssetRef));
  x.Close(6, "SmartCondition");
  x.Close(5, "Envlp");
  x.Close(4, "SplmtryData");
}

// Serves both places the type can stand, level 3 in a block's head and level 4 in a transaction.
// What is written here must agree with paymentTypeKey, otherwise payments with different types
// could be given one shared entry.
void renderPaymentTypeInfo(XMLLines& x, int level, const PaymentInstruction& p) {
  x.Open(level, "PmtTpInf");
  x.Leaf(level + 1, "InstrPrty", priority(p.Priority));
  x.Line(level + 1, serviceLevel(p.Rail));
  if (!p.Registers.CategoryPurpose.empty()) {
    x.Wrapped(level + 1, "CtgyPurp", "Cd", XMLValue(p.Registers.CategoryPurpose));
  }
  x.Close(level, "PmtTpInf");
}

}  // namespace

// One condition is enough: GEL over SWIFT and EUR over ATS both use Latin names, while GEL over
// ATS keeps the stored ones.
bool latinNames(const PaymentInstruction& p) {
  return p.Rail == "SWIFT" || p.Rail == "SEPA" || p.Amount.Currency != "GEL";
}

std::string creationStamp(const support::Timestamp& t) {
  const support::CivilTime c = support::ToCivil(t);
  // The fixed template below has room for exactly four year digits, so years outside 0 to 9999 go
  // through the general formatter.
  if (c.year < 0 || c.year > 9999) {
    return support::Sprintf("%04lld-%02d-%02dT%02d:%02d:%02dZ", static_cast<long long>(c.year), c.month, c.day,
                            c.hour, c.minute, c.second);
  }
  std::string s = "0000-00-00T00:00:00Z";
  // Overwrites two characters of the template and is valid for 0 to 99 only; a larger value would
  // give a character that is not a digit.
  auto two = [&s](size_t at, int v) {
    s[at] = static_cast<char>('0' + v / 10);
    s[at + 1] = static_cast<char>('0' + v % 10);
  };
  // The year is written as two pairs: 2026 becomes 20 at position 0 and 26 at position 2.
  two(0, static_cast<int>(c.year / 100));
  two(2, static_cast<int>(c.year % 100));
  two(5, c.month);
  two(8, c.day);
  two(11, c.hour);
  two(14, c.minute);
  two(17, c.second);
  return s;
}

// A stored date is passed on unchecked and as it stands. The batch builder also groups by this
// text, so two spellings of one day make two blocks.
std::string executionDate(const PaymentInstruction& p, const support::Timestamp& created) {
  return p.ExecutionDate.empty() ? support::FormatDate(created) : p.ExecutionDate;
}

// The view may point into the payment, so it must not be kept longer than the payment lives.
std::string_view chargeBearer(const PaymentInstruction& p) {
  return p.ChargeBearer.empty() ? std::string_view("SHAR") : std::string_view(p.ChargeBearer);
}

// Built from the values as written, not as stored: priorities "high" and "HIGH", or rails ATS and
// TBC, give equal keys. The line feeds keep the three parts apart, so text from one cannot pass
// for part of another.
std::string paymentTypeKey(const PaymentInstruction& p) {
  return std::string(priority(p.Priority)) + '\n' + std::string(serviceLevel(p.Rail)) + '\n' +
         p.Registers.CategoryPurpose;
}

// Leaves Document and CstmrCdtTrfInitn open; closePain001Document has to be called once everything
// else is written.
void openPain001Document(XMLLines& x) {
  x.Line(0, kXMLDeclaration);
  x.Line(0,
         R"(<Document xmlns="urn:iso:std:iso:20022:tech:xsd:pain.001.001.09" )"
         R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)");
  x.Open(1, "CstmrCdtTrfInitn");
}

void closePain001Document(XMLLines& x) {
  x.Close(1, "CstmrCdtTrfInitn");
  x.Close(0, "Document");
}

// Count and control sum are written as passed, so the caller must compute them from the same
// payments it goes on to render. The tax identifier is left out when the initiator has none.
void renderGroupHeader(XMLLines& x, std::string_view message_id, const support::Timestamp& created,
                       std::string_view transactions, std::string_view control_sum, const PaymentInstruction& initiator,
                       bool latin) {
  x.Open(2, "GrpHdr");
  x.LeafValue(3, "MsgId", message_id);
  x.Leaf(3, "CreDtTm", creationStamp(created));
  x.Leaf(3, "NbOfTxs", transactions);
  x.Leaf(3, "CtrlSum", control_sum);
  x.Open(3, "InitgPty");
  partyNameLeaf(x, kGroupHeaderParty, initiator.Debtor, latin);
  if (!initiator.Registers.DebtorTaxID.empty()) {
    renderPartyID(x, kGroupHeaderParty, initiator.Registers.DebtorTaxID, initiator.Debtor.IsPersonalID);
  }
  x.Close(3, "InitgPty");
  x.Close(2, "GrpHdr");
}

// Writes only the inside of PmtInf; the caller opens the element before and closes it after the
// transactions. Figures come from the head, while the debtor, agent and charge bearer come from p,
// which in a batch stands for the whole block.
void renderPaymentInfoHead(XMLLines& x, const PaymentInfoHead& head, const PaymentInstruction& p, bool latin) {
  x.LeafValue(3, "PmtInfId", head.Id);
  x.Leaf(3, "PmtMtd", "TRF");
  x.Leaf(3, "BtchBookg", "false");
  x.Leaf(3, "NbOfTxs", head.Transactions);
  x.Leaf(3, "CtrlSum", head.ControlSum);
  if (head.WithPaymentType) renderPaymentTypeInfo(x, 3, p);
  x.Wrapped(3, "ReqdExctnDt", "Dt", XMLValue(head.ExecutionDate));

  renderParty(x, 3, "Dbtr", p.Debtor, p.Registers.DebtorTaxID, latin);
  x.Open(3, "DbtrAcct");
  renderAcctID(x, kDebtor, p.Debtor.Account, p.Debtor.IsIBAN);
  // Left out when the head has no value, as for a batch block whose payments differ in currency.
  if (head.AccountCurrency) x.Leaf(kDebtor, "Ccy", XMLValue(*head.AccountCurrency));
  x.Close(3, "DbtrAcct");
  x.Open(3, "DbtrAgt");
  // The debtor's agent is given the country GE whatever the debtor's address says.
  renderFinInstnId(x, 4, p.DebtorAgent, "GE");
  x.Close(3, "DbtrAgt");
  x.LeafValue(3, "ChrgBr", chargeBearer(p));
}

void renderTransaction(XMLLines& x, const PaymentInstruction& p, bool with_payment_type) {
  // Decided by this payment alone, so inside a batch the creditor's name may be in its stored
  // script while the block's debtor is in Latin letters.
  const bool latin = latinNames(p);
  const std::string amount = p.Amount.FormatDecimal();
  const std::string_view charge_bearer = chargeBearer(p);

  x.Open(3, "CdtTrfTxInf");
  x.Open(4, "PmtId");
  x.LeafValue(5, "InstrId", p.InstructionID);
  x.LeafValue(5, "EndToEndId", p.EndToEndID);
  x.Close(4, "PmtId");
  if (with_payment_type) renderPaymentTypeInfo(x, 4, p);
  x.Open(4, "Amt");
  x.Leaf(5, "InstdAmt", "Ccy", XMLValue(p.Amount.Currency), amount);
  x.Close(4, "Amt");
  x.LeafValue(4, "ChrgBr", charge_bearer);
  if (p.UltimateDebtor) renderUltimateDebtor(x, *p.UltimateDebtor, latin);
  // An intermediary with a name but no BIC is not written.
  if (p.IntermediaryAgt && !p.IntermediaryAgt->BIC.empty()) {
    x.Open(4, "IntrmyAgt1");
    renderFinInstnId(x, 5, *p.IntermediaryAgt, "");
    x.Close(4, "IntrmyAgt1");
  }
  x.Open(4, "CdtrAgt");
  // The beneficiary's bank is placed in the beneficiary's country.
  const std::string creditor_country = XMLValue(p.Creditor.Address.Country);
  // Without a creditor country the agent is placed in GE. The conditional creates a temporary
  // string, which lives until the call returns, so the view parameter stays valid.
  renderFinInstnId(x, 5, p.CreditorAgent, creditor_country.empty() ? "GE" : creditor_country);
  x.Close(4, "CdtrAgt");
  renderParty(x, 4, "Cdtr", p.Creditor, p.Registers.CreditorTaxID, latin);
  x.Open(4, "CdtrAcct");
  renderAcctID(x, kTransactionParty, p.Creditor.Account, p.Creditor.IsIBAN);
  x.Close(4, "CdtrAcct");
  // Purpose and remittance are optional: with no value the wrapping element is left out as well,
  // so no empty wrapper appears.
  if (!p.Registers.PurposeCode.empty()) {
    x.Open(4, "Purp");
    x.LeafValue(5, "Cd", p.Registers.PurposeCode);
    x.Close(4, "Purp");
  }
  if (!p.Registers.CleanRemittance.empty()) {
    x.Open(4, "RmtInf");
    x.LeafValue(5, "Ustrd", p.Registers.CleanRemittance);
    x.Close(4, "RmtInf");
  }
  // Supplementary data is the last element the schema allows in a transaction, so later additions
  // belong above it.
  if (p.Rail == "DLT") renderSupplementaryDLT(x, p);
  x.Close(3, "CdtTrfTxInf");
}

}  // namespace vel::xmlbuilder
