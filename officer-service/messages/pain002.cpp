/*
 * Writes the status report as indented XML lines, from the top down, into one XMLLines object that
 * every render function shares. BuildPain002V10 writes the report header and the original group,
 * then splits the payments into runs of equal PmtInfID and calls renderTransaction for each
 * payment. Each Open needs a Close with the same level and name, and elements have to be written
 * in the order the schema sets.
 */
#include "messages/pain002.h"

#include "xmlbuilder/pain001_blocks.h"
#include "xmlbuilder/xml_lines.h"

namespace vel::officer {

namespace {

using xmlbuilder::XMLLines;

constexpr int kIndent = 2;
constexpr int kMax35 = 35;
constexpr int kMax105 = 105;

// Accepts 8 or 11 characters, upper-case letters or digits, with letters required at positions 4
// and 5. "ABCDGE22" passes, while "ABCD1E22" fails at index 4.
bool isBIC(const std::string& s) {
  if (s.size() != 8 && s.size() != 11) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const bool upper = c >= 'A' && c <= 'Z';
    const bool digit = c >= '0' && c <= '9';
    if (i >= 4 && i < 6 ? !upper : !(upper || digit)) return false;
  }
  return true;
}

bool released(const PaymentRecord& p) { return p.Book == kBookSent || p.Book == kBookDone; }

// Returns the first blocking finding in stored order, or null. The pointer goes into p.Findings,
// so it is valid only while the record is unchanged.
const RecordFinding* firstBlock(const PaymentRecord& p) {
  for (const auto& f : p.Findings) {
    if (f.Severity == "BLOCK") return &f;
  }
  return nullptr;
}

// Why the payment is held or rejected: the ISO reason code of a rejection,
// or the rule that blocked it; then the texts.
void renderReason(XMLLines& x, int level, const PaymentRecord& p) {
  std::string code;
  std::string proprietary;
  std::vector<std::string> texts;
  if (p.Book == kBookRejected) {
    code = p.StsRsn;
    texts = {p.ReasonName, p.Note};
  } else if (p.Book == kBookHold) {
    // A payment can be on hold with no blocking finding, for example after an officer's hold. Then
    // no Rsn is written and the note alone explains it.
    if (const RecordFinding* f = firstBlock(p)) {
      proprietary = f->RuleID;
      texts.push_back(f->Message);
    }
    texts.push_back(p.Note);
  } else {
    // Payments in other states get no StsRsnInf element at all.
    return;
  }
  x.Open(level, "StsRsnInf");
  // At most one of the two is set, since the code comes from a rejection and the rule from a hold.
  if (!code.empty()) {
    x.Wrapped(level + 1, "Rsn", "Cd", xmlbuilder::XMLValue(code));
  } else if (!proprietary.empty()) {
    x.Wrapped(level + 1, "Rsn", "Prtry", xmlbuilder::XMLValueCut(proprietary, kMax35));
  }
  for (const auto& t : texts) x.LeafIfValue(level + 1, "AddtlInf", t, kMax105);
  x.Close(level, "StsRsnInf");
}

void renderCharges(XMLLines& x, int level, const PaymentRecord& p) {
  for (const auto& c : p.BookedCharges) {
    x.Open(level, "ChrgsInf");
    x.Leaf(level + 1, "Amt", "Ccy", xmlbuilder::XMLValue(c.Ccy), xmlbuilder::XMLValue(c.Amt));
    x.Open(level + 1, "Agt");
    x.Open(level + 2, "FinInstnId");
    // The agent is identified by its BIC when that has a valid form, otherwise by a name.
    if (isBIC(p.DebtorAgent.BIC)) {
      x.Leaf(level + 3, "BICFI", p.DebtorAgent.BIC);
    } else {
      x.Leaf(level + 3, "Nm", "Daduruz Uruv");
    }
    x.Close(level + 2, "FinInstnId");
    x.Close(level + 1, "Agt");
    x.Close(level, "ChrgsInf");
  }
}

void renderTransaction(XMLLines& x, const PaymentRecord& p) {
  x.Open(3, "TxInfAndSts");
  x.LeafValueCut(4, "StsId", p.ID, kMax35);
  x.LeafIfValue(4, "OrgnlInstrId", p.InstrID, kMax35);
  x.LeafIfValue(4, "OrgnlEndToEndId", p.EndToEndID, kMax35);
  // The UETR travels with the payment once it is on the network.
  if (released(p)) x.LeafValue(4, "OrgnlUETR", p.UETR);
  x.Leaf(4, "TxSts", xmlbuilder::XMLValue(p.TxSts));
  renderReason(x, 4, p);
  renderCharges(x, 4, p);
  x.LeafValueCut(4, "AcctSvcrRef", p.ID, kMax35);
  x.Close(3, "TxInfAndSts");
}

}  // namespace

std::string GroupStatus(const std::vector<PaymentRecord>& payments) {
  // front() needs at least one payment, so an empty list is answered first.
  if (payments.empty()) return "RCVD";
  for (const auto& p : payments) {
    // One differing status is enough: ACSP, ACSP, RJCT gives PART, while three times ACSP gives
    // ACSP.
    if (p.TxSts != payments.front().TxSts) return "PART";
  }
  return payments.front().TxSts;
}

std::string BuildPain002V10(const std::string& report_id, const OriginalMessage& original,
                            const std::vector<PaymentRecord>& payments, bool whole_message,
                            const support::Timestamp& created) {
  XMLLines x(kIndent, 2048 + 1024 * payments.size());
  x.Line(0, xmlbuilder::kXMLDeclaration);
  x.Line(0, R"(<Document xmlns="urn:iso:std:iso:20022:tech:xsd:pain.002.001.10">)");
  x.Open(1, "CstmrPmtStsRpt");

  x.Open(2, "GrpHdr");
  x.LeafValueCut(3, "MsgId", report_id, kMax35);
  x.Leaf(3, "CreDtTm", xmlbuilder::creationStamp(created));
  // The header names one debtor agent, taken from the first payment. isBIC allows only letters and
  // digits, so the value can go into the line without escaping.
  if (!payments.empty() && isBIC(payments.front().DebtorAgent.BIC)) {
    x.Line(3, "<DbtrAgt><FinInstnId><BICFI>" + payments.front().DebtorAgent.BIC + "</BICFI></FinInstnId></DbtrAgt>");
  }
  x.Close(2, "GrpHdr");

  x.Open(2, "OrgnlGrpInfAndSts");
  x.LeafValueCut(3, "OrgnlMsgId", original.MsgID, kMax35);
  x.Leaf(3, "OrgnlMsgNmId", "pain.001.001.09");
  x.LeafIfValue(3, "OrgnlCreDtTm", original.CreDtTm, 0);
  x.LeafIfValue(3, "OrgnlNbOfTxs", original.NbOfTxs, 0);
  x.LeafIfValue(3, "OrgnlCtrlSum", original.CtrlSum, 0);
  // A group status worked out from only some of the payments could misstate the message, so it is
  // left out of a partial report.
  if (whole_message) x.Leaf(3, "GrpSts", GroupStatus(payments));
  x.Close(2, "OrgnlGrpInfAndSts");

  // One block per payment information block, in the order of the payments.
  for (size_t i = 0; i < payments.size();) {
    // Moves end past the run that starts at i. For blocks A, A, B the first pass covers 0 and 1,
    // the second covers 2. Payments of one block have to be adjacent to share an element.
    size_t end = i;
    while (end < payments.size() && payments[end].PmtInfID == payments[i].PmtInfID) ++end;
    x.Open(2, "OrgnlPmtInfAndSts");
    x.LeafValueCut(3, "OrgnlPmtInfId", payments[i].PmtInfID, kMax35);
    for (size_t k = i; k < end; ++k) renderTransaction(x, payments[k]);
    x.Close(2, "OrgnlPmtInfAndSts");
    // Jumps to the next run; end is at least i + 1, so the loop always advances.
    i = end;
  }

  x.Close(1, "CstmrPmtStsRpt");
  x.Close(0, "Document");
  return std::move(x).Finish();
}

}  // namespace vel::officer
