// The account movements query.
#include "support/goformat.h"
#include "support/strings.h"
#include "validator/movement_checks.h"
#include "xmlbuilder/soap_envelope.h"
#include "xmlbuilder/tbc_soap.h"

namespace vel::xmlbuilder {

namespace {

// Blank values are left out, as the filter check treats them as not given.
void filterLeaf(XMLLines& x, std::string_view name, const std::string& value) {
  // The emptiness test works on the trimmed text, but the value is passed on as it came, since
  // XMLValue trims it while escaping. A value of two blanks writes no line.
  if (support::TrimSpace(value).empty()) return;
  x.Leaf(4, name, XMLValue(value));
}

}  // namespace

Result<std::string> BuildTBCGetAccountMovementsSOAP(const std::string& username, const std::string& password,
                                                    const std::string& nonce, domain::MovementFilter filter) {
  // Both checks run before any text is built, the filter first: when both would fail, the caller
  // gets the filter's error.
  if (Status st = validator::ValidateMovementFilter(filter); !st.ok()) return st.error();
  if (Status st = CheckDBINamespace(); !st.ok()) return st.error();

  // 1536 bytes is only the starting size; the buffer grows when a line needs more.
  XMLLines x(kSOAPIndentWidth, 1536);
  writeEnvelopeStart(x, false);
  renderWSSEHeader(x, username, password, nonce);
  x.Open(1, "soapenv:Body");
  x.Open(2, "myg:GetAccountMovementsRequestIo");
  x.Open(3, "myg:accountMovementFilterIo");
  // Without a pager the block is left out, not written empty. The numbers skip XMLValue because
  // decimal digits need no escaping.
  if (filter.Pager) {
    x.Open(4, "myg:pager");
    x.Leaf(5, "myg:pageIndex", support::Itoa(filter.Pager->PageIndex));
    x.Leaf(5, "myg:pageSize", support::Itoa(filter.Pager->PageSize));
    x.Close(4, "myg:pager");
  }
  filterLeaf(x, "myg:movementId", filter.MovementID);
  filterLeaf(x, "myg:accountNumber", filter.AccountNumber);
  filterLeaf(x, "myg:accountCurrencyCode", filter.AccountCurrencyCode);
  filterLeaf(x, "myg:periodFrom", filter.PeriodFrom);
  filterLeaf(x, "myg:periodTo", filter.PeriodTo);
  filterLeaf(x, "myg:lastMovementTimestamp", filter.LastMovementTimestamp);
  x.Close(3, "myg:accountMovementFilterIo");
  x.Close(2, "myg:GetAccountMovementsRequestIo");
  writeEnvelopeEnd(x);
  // Finish takes an rvalue and moves the buffer out, so x is spent here.
  return std::move(x).Finish();
}

}  // namespace vel::xmlbuilder
