/*
 * Walks a parsed pain.001 tree and copies its text into plain structs, so the result holds no
 * pointers into the document. ReadPain001 reads the group header, then goes through each PmtInf
 * block and its CdtTrfTxInf elements, calling readTransaction for each. That method merges block
 * fields with the transaction's own. The small lookup helpers accept a null node and give null or
 * an empty string, so optional elements need no checks of their own. The first transaction that
 * fails makes the whole read fail.
 */
#include "messages/pain001_reader.h"

#include <libxml/tree.h>

#include <string_view>

#include "domain/money.h"
#include "support/strings.h"
#include "support/timestamp.h"

namespace vel::officer {

namespace {

using domain::FinancialAgent;
using domain::Party;
using domain::PaymentInstruction;
using domain::PostalAddress;

// The type is checked because the whitespace between elements also appears as child nodes. libxml2
// keeps the namespace prefix out of name, so a prefixed element matches too.
bool named(const xmlNode* n, std::string_view name) {
  return n != nullptr && n->type == XML_ELEMENT_NODE && name == reinterpret_cast<const char*>(n->name);
}

// The first child element with the name, or null.
const xmlNode* child(const xmlNode* parent, std::string_view name) {
  if (parent == nullptr) return nullptr;
  for (const xmlNode* c = parent->children; c != nullptr; c = c->next) {
    if (named(c, name)) return c;
  }
  return nullptr;
}

// Follows a path of child names, e.g. at(tx, {"PmtId", "EndToEndId"}).
const xmlNode* at(const xmlNode* from, std::initializer_list<std::string_view> path) {
  // A missing step turns from into null, and child passes null on, so a broken path ends as null.
  for (std::string_view name : path) from = child(from, name);
  return from;
}

std::string textOf(const xmlNode* n) {
  if (n == nullptr) return {};
  // libxml2 returns an allocated copy here, so the text has to be in s before xmlFree releases it.
  xmlChar* content = xmlNodeGetContent(n);
  std::string s(support::TrimSpace(content ? reinterpret_cast<const char*>(content) : ""));
  xmlFree(content);
  return s;
}

std::string textAt(const xmlNode* from, std::initializer_list<std::string_view> path) {
  return textOf(at(from, path));
}

// Visits direct children only, in document order, and gives fn no way to stop the walk early.
template <class Fn>
void eachChild(const xmlNode* parent, std::string_view name, Fn fn) {
  if (parent == nullptr) return;
  for (const xmlNode* c = parent->children; c != nullptr; c = c->next) {
    if (named(c, name)) fn(c);
  }
}

PostalAddress addressOf(const xmlNode* adr) {
  PostalAddress a;
  a.Dept = textAt(adr, {"Dept"});
  a.SubDept = textAt(adr, {"SubDept"});
  a.StreetName = textAt(adr, {"StrtNm"});
  a.Building = textAt(adr, {"BldgNb"});
  a.BuildingName = textAt(adr, {"BldgNm"});
  a.Floor = textAt(adr, {"Flr"});
  a.PostBox = textAt(adr, {"PstBx"});
  a.Room = textAt(adr, {"Room"});
  a.PostCode = textAt(adr, {"PstCd"});
  a.TownName = textAt(adr, {"TwnNm"});
  a.TownLocation = textAt(adr, {"TwnLctnNm"});
  a.DistrictName = textAt(adr, {"DstrctNm"});
  a.CountrySubDiv = textAt(adr, {"CtrySubDvsn"});
  a.Country = textAt(adr, {"Ctry"});
  eachChild(adr, "AdrLine", [&](const xmlNode* l) { a.AdrLines.push_back(textOf(l)); });
  return a;
}

// The tax identifier of a party: the first Othr identification of an
// organisation or a person.
std::string taxIDOf(const xmlNode* party, bool* personal) {
  const xmlNode* id = child(party, "Id");
  if (const xmlNode* org = child(id, "OrgId")) return textAt(org, {"Othr", "Id"});
  // The flag is only ever set, never cleared, so the caller's variable has to start out false. An
  // OrgId wins when both are there.
  if (const xmlNode* prvt = child(id, "PrvtId")) {
    *personal = true;
    return textAt(prvt, {"Othr", "Id"});
  }
  return {};
}

Party partyOf(const xmlNode* party, const xmlNode* account) {
  Party p;
  p.Name = textAt(party, {"Nm"});
  // The Latin name starts as a copy of the name as written.
  p.NameLatin = p.Name;
  p.Address = addressOf(child(party, "PstlAdr"));
  p.TaxID = taxIDOf(party, &p.IsPersonalID);
  const xmlNode* id = child(account, "Id");
  // An account without an IBAN element falls back to its Othr identification and leaves IsIBAN
  // untouched.
  if (const xmlNode* iban = child(id, "IBAN")) {
    p.Account = textOf(iban);
    p.IsIBAN = true;
  } else {
    p.Account = textAt(id, {"Othr", "Id"});
  }
  return p;
}

FinancialAgent agentOf(const xmlNode* agent) {
  FinancialAgent a;
  const xmlNode* fin = child(agent, "FinInstnId");
  a.BIC = textAt(fin, {"BICFI"});
  a.Name = textAt(fin, {"Nm"});
  a.Address = addressOf(child(fin, "PstlAdr"));
  return a;
}

// The amount in minor units of its currency, exactly: the schema allows five
// decimals, the book keeps the currency's own (a non-zero digit beyond them
// would be money silently dropped).
Result<int64_t> minorUnitsOf(std::string_view text, std::string_view currency) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  const size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  const size_t digits = static_cast<size_t>(domain::MinorDigits(currency));
  // Limits the value before the arithmetic: 15 whole digits and three decimals make 18 digits,
  // which still fit in int64_t.
  if (whole.size() > 15) return Error{"is out of range"};
  for (std::string_view part : {whole, fraction}) {
    for (char c : part) {
      if (c < '0' || c > '9') return Error{"is not a decimal amount"};
    }
  }
  // Extra decimals pass only when they are zeros. With two digits allowed, "1.500" is accepted and
  // "1.505" is refused.
  for (size_t i = digits; i < fraction.size(); ++i) {
    if (fraction[i] != '0') return Error{"has more decimals than " + std::string(currency) + " allows"};
  }
  if (fraction.size() > digits) fraction = fraction.substr(0, digits);
  int64_t minor = 0;
  for (char c : whole) minor = minor * 10 + (c - '0');
  // Pads a short fraction with zeros. "12.5" with two digits gives 12, then 125, then 1250.
  for (size_t i = 0; i < digits; ++i) minor = minor * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  return minor;
}

// The rail the terminal chose, as its service level tells it.
std::string railOf(const xmlNode* type_info) {
  const std::string proprietary = textAt(type_info, {"SvcLvl", "Prtry"});
  if (proprietary == "NBG-ATS-RTGS") return domain::kRailATS;
  if (proprietary == "NBG-DLT-SANDBOX") return domain::kRailDLT;
  // Any other service level, or none at all, means SWIFT.
  return domain::kRailSWIFT;
}

// The transaction's own payment type where it has one, else the block's.
void applyPaymentType(PaymentInstruction& p, const xmlNode* type_info) {
  if (type_info == nullptr) return;
  p.Rail = railOf(type_info);
  const std::string priority = textAt(type_info, {"InstrPrty"});
  // An empty value does not overwrite, so a priority or category from an earlier call stays.
  if (!priority.empty()) p.Priority = priority;
  const std::string category = textAt(type_info, {"CtgyPurp", "Cd"});
  if (!category.empty()) p.Registers.CategoryPurpose = category;
}

Result<ReceivedPayment> readTransaction(const xmlNode* info, const xmlNode* tx, const std::string& msg_id,
                                        const support::Timestamp& created) {
  ReceivedPayment out;
  out.PmtInfID = textAt(info, {"PmtInfId"});
  PaymentInstruction& p = out.Instruction;
  p.MessageID = msg_id;
  p.CreatedAt = created;
  p.InstructionID = textAt(tx, {"PmtId", "InstrId"});
  p.EndToEndID = textAt(tx, {"PmtId", "EndToEndId"});
  p.UETR = textAt(tx, {"PmtId", "UETR"});
  p.Rail = domain::kRailSWIFT;
  // The block's payment type goes first so that the transaction's own, applied next, can override
  // it.
  applyPaymentType(p, child(info, "PmtTpInf"));
  applyPaymentType(p, child(tx, "PmtTpInf"));
  p.ExecutionDate = textAt(info, {"ReqdExctnDt", "Dt"});
  // Cutting a date and time to 10 characters leaves the date: "2030-01-02T09:00:00" becomes
  // "2030-01-02".
  if (p.ExecutionDate.empty()) p.ExecutionDate = textAt(info, {"ReqdExctnDt", "DtTm"}).substr(0, 10);

  const xmlNode* amount = at(tx, {"Amt", "InstdAmt"});
  if (amount == nullptr) return Error{"transaction " + p.EndToEndID + ": only instructed amounts are accepted"};
  // xmlGetProp also returns an allocated copy, or null when the attribute is absent, in which case
  // the currency stays empty.
  xmlChar* ccy = xmlGetProp(amount, reinterpret_cast<const xmlChar*>("Ccy"));
  const std::string currency = ccy ? reinterpret_cast<const char*>(ccy) : "";
  xmlFree(ccy);
  out.AmountText = textOf(amount);
  auto minor = minorUnitsOf(out.AmountText, currency);
  if (!minor) return WrapError("transaction " + p.EndToEndID + ": amount " + out.AmountText + " " + currency, minor.error());
  p.Amount.Minor = *minor;
  p.Amount.Currency = currency;

  p.ChargeBearer = textAt(tx, {"ChrgBr"});
  // The transaction's own charge bearer wins over the block's.
  if (p.ChargeBearer.empty()) p.ChargeBearer = textAt(info, {"ChrgBr"});
  p.Debtor = partyOf(child(info, "Dbtr"), child(info, "DbtrAcct"));
  p.DebtorAgent = agentOf(child(info, "DbtrAgt"));
  p.Creditor = partyOf(child(tx, "Cdtr"), child(tx, "CdtrAcct"));
  p.CreditorAgent = agentOf(child(tx, "CdtrAgt"));
  // The intermediary agent and the ultimate debtor are set only when their elements exist, so
  // their absence can be told from empty values.
  if (const xmlNode* intermediary = child(tx, "IntrmyAgt1")) p.IntermediaryAgt = agentOf(intermediary);
  if (const xmlNode* ultimate = child(tx, "UltmtDbtr")) {
    Party u;
    u.Name = textAt(ultimate, {"Nm"});
    u.NameLatin = u.Name;
    u.TaxID = taxIDOf(ultimate, &u.IsPersonalID);
    p.Registers.UltimateTaxID = u.TaxID;
    p.UltimateDebtor = std::move(u);
  }
  p.Registers.DebtorTaxID = p.Debtor.TaxID;
  p.Registers.CreditorTaxID = p.Creditor.TaxID;
  p.Registers.PurposeCode = textAt(tx, {"Purp", "Cd"});
  std::vector<std::string> lines;
  eachChild(child(tx, "RmtInf"), "Ustrd", [&](const xmlNode* u) { lines.push_back(textOf(u)); });
  // Several Ustrd lines become one text: "INV 1" and "INV 2" give "INV 1 INV 2".
  p.RawRemittance = support::Join(lines, " ");
  p.Registers.CleanRemittance = p.RawRemittance;
  // Depends on p.Rail, so it has to come after both applyPaymentType calls.
  if (p.Rail == domain::kRailDLT) {
    p.DLTLockID = textAt(tx, {"SplmtryData", "Envlp", "SmartCondition", "LockID"});
    p.DLTAssetRef = textAt(tx, {"SplmtryData", "Envlp", "SmartCondition", "AssetRegistryID"});
  }
  return out;
}

}  // namespace

// Reads doc without freeing it; the caller still owns the tree afterwards.
Result<ReceivedMessage> ReadPain001(xmlDoc* doc) {
  const xmlNode* initiation = child(xmlDocGetRootElement(doc), "CstmrCdtTrfInitn");
  if (initiation == nullptr) return Error{"not a customer credit transfer initiation"};
  ReceivedMessage m;
  const xmlNode* header = child(initiation, "GrpHdr");
  m.MsgID = textAt(header, {"MsgId"});
  m.CreDtTm = textAt(header, {"CreDtTm"});
  m.NbOfTxs = textAt(header, {"NbOfTxs"});
  m.CtrlSum = textAt(header, {"CtrlSum"});
  auto parsed = support::ParseRFC3339(m.CreDtTm);
  // An unreadable creation time does not fail the message: the payments get the current time,
  // while m.CreDtTm keeps the text as written.
  const support::Timestamp created = parsed ? *parsed : support::Timestamp::NowUTC();

  Status failure;
  eachChild(initiation, "PmtInf", [&](const xmlNode* info) {
    // The block is added before its transactions are read, because their index is taken from the
    // size of Blocks.
    m.Blocks.push_back({textAt(info, {"PmtInfId"}), textAt(info, {"NbOfTxs"}), textAt(info, {"CtrlSum"})});
    eachChild(info, "CdtTrfTxInf", [&](const xmlNode* tx) {
      // A Status that tests false holds an error. eachChild cannot stop, so later transactions are
      // skipped here and the first error is the one reported.
      if (!failure) return;
      auto payment = readTransaction(info, tx, m.MsgID, created);
      if (!payment) {
        failure = payment.error();
        return;
      }
      // The current block is the last one added: with two blocks in the list the index is 1.
      // ControlTotalsMismatch uses it to add the amount to the right block.
      payment->Block = m.Blocks.size() - 1;
      m.Payments.push_back(std::move(*payment));
    });
  });
  if (!failure) return failure.error();
  if (m.Payments.empty()) return Error{"the message carries no credit transfer"};
  return m;
}

}  // namespace vel::officer
