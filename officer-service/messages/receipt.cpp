/*
 * Turns payment records into JSON nodes and adds a freshly built status report to them. Both
 * public functions go through receiptNode, so a single payment and a whole message share one
 * shape.
 */
#include "messages/receipt.h"

#include "support/timestamp.h"

namespace vel::officer {

namespace {

json::Node recordNode(const PaymentRecord& p) { return json::Node::parse(json::Marshal(p)); }

json::Node receiptNode(const PaymentRecord& first, std::string report) {
  json::Node node = recordNode(first);
  node["pain002"] = std::move(report);
  node["State"] = first.Book;
  return node;
}

}  // namespace

std::string ReportID(const PaymentRecord& payment) { return payment.ID + "-002"; }

json::Node PaymentReceipt(const OriginalMessage& original, const PaymentRecord& payment) {
  // The flag is true only when the original message's count is the text "1"; a report on one
  // payment out of several passes false.
  return receiptNode(payment, BuildPain002V10(ReportID(payment), original, {payment}, original.NbOfTxs == "1",
                                              support::Timestamp::NowUTC()));
}

json::Node MessageReceipt(const OriginalMessage& original, const std::vector<PaymentRecord>& payments) {
  // front() needs at least one payment, so callers must not pass an empty list.
  json::Node node = receiptNode(payments.front(), BuildPain002V10(ReportID(payments.front()), original, payments,
                                                                  true, support::Timestamp::NowUTC()));
  json::Node list = json::Node::array();
  for (const auto& p : payments) list.push_back(recordNode(p));
  node["payments"] = std::move(list);
  return node;
}

}  // namespace vel::officer
