// The BIS v1 REST operations of the bank transport.
#include <map>

#include "m2m/http_signing.h"
#include "support/goformat.h"
#include "support/header_list.h"
#include "support/strings.h"
#include "support/urlencode.h"
#include "transport/transport.h"

namespace vel::bank {

namespace {

// Unit of the answer size limits below: 16 for movements, 4 for a statement, 2 for an import, 1
// for a balance or a transfer status.
constexpr size_t kMiB = 1024 * 1024;

// Trimming comes first, because escaping would turn outer spaces into characters that a later trim
// no longer recognises. A value of only spaces becomes an empty segment.
std::string segment(const std::string& s) { return support::PathEscape(support::TrimSpace(s)); }

// The import request body: {"singleTransferOrders": [...]}.
struct SingleTransferImport {
  json::List<BISSingleTransferOrderREST> Orders;
};
VEL_JSON_RECORD(SingleTransferImport, VEL_FIELD("singleTransferOrders", Orders))

// The request's headers as the request signer sees them.
class SignedHeaders : public m2m::HTTPHeaderMap {
 public:
  // Keeps a reference, not a copy, so the request must outlive this adapter.
  explicit SignedHeaders(HttpRequest& req) : req_(req) {}
  std::string Get(std::string_view name) const override { return support::GetHeader(req_.Headers, name); }
  // Writes straight into the request, so a header the signer sets through this adapter goes out
  // with that request.
  void Set(std::string_view name, std::string value) override {
    support::SetHeader(req_.Headers, name, std::move(value));
  }

 private:
  HttpRequest& req_;
};

// Passes a failed call's error on unchanged, and otherwise decodes the body into a fresh T. A
// decoding error discards whatever was already filled in, unlike ImportSingleTransfersREST, which
// keeps it.
template <class T>
Result<T> decodeAnswer(const Result<std::string>& body) {
  if (!body.ok()) return body.error();
  T out;
  if (Status st = json::Unmarshal(*body, out); !st.ok()) return st.error();
  return out;
}

}  // namespace

void Transport::setRESTHeaders(HttpRequest& req, const std::string& token) const {
  req.SetHeader("Authorization", "Bearer " + token);
  req.SetHeader("Accept", "application/json");
  // With an empty key the header is left out, not sent with an empty value.
  if (!cfg_.APIKey.empty()) req.SetHeader("apikey", cfg_.APIKey);
}

Result<HttpResponse> Transport::sendREST(const Context& ctx, const HttpRequest& req, size_t limit,
                                         const char* error_prefix) const {
  auto sent = client_->Do(ctx, req, limit);
  if (!sent.ok()) return sent.error();
  // Checked before the status, so an answer that breaks off while being read is reported as a read
  // failure even when its status is 400 or more.
  if (sent->ReadError) return *sent->ReadError;
  if (sent->Status >= 400) {
    // With prefix "REST balance HTTP", status 404 and body " not found ", the error reads "REST
    // balance HTTP 404: not found".
    return Error{support::Sprintf("%s %d: ", error_prefix, sent->Status) + std::string(support::TrimSpace(sent->Body))};
  }
  return sent;
}

// Takes the request by value, so the headers are added to this copy and the caller's request stays
// as it was.
Result<std::string> Transport::callREST(const Context& ctx, HttpRequest req, const std::string& token,
                                        size_t limit, const char* error_prefix) const {
  setRESTHeaders(req, token);
  auto sent = sendREST(ctx, req, limit, error_prefix);
  if (!sent.ok()) return sent.error();
  return std::move(sent->Body);
}

Result<BISMovementsResponseREST> Transport::GetAccountMovementsREST(const Context& ctx, const std::string& token,
                                                                    domain::MovementFilter filter) const {
  // The REST resource takes no movement identifier; only the SOAP query does.
  std::map<std::string, std::string> query;
  // With a pager both values are sent, zeros included; without one neither parameter appears.
  if (filter.Pager) {
    query["PageIndex"] = support::Itoa(filter.Pager->PageIndex);
    query["PageSize"] = support::Itoa(filter.Pager->PageSize);
  }
  auto setIfGiven = [&](const char* name, const std::string& value) {
    if (!value.empty()) query[name] = value;
  };
  setIfGiven("AccountNumber", filter.AccountNumber);
  setIfGiven("AccountCurrencyCode", filter.AccountCurrencyCode);
  setIfGiven("PeriodFrom", filter.PeriodFrom);
  setIfGiven("PeriodTo", filter.PeriodTo);
  setIfGiven("LastMovementTimeStamp", filter.LastMovementTimestamp);

  std::string url = cfg_.BaseURL + "/bab/v1/accounts/movements";
  // The question mark is added only when some filter was given. The map hands over its names in
  // sorted order, whatever the order of the assignments above.
  if (!query.empty()) url += "?" + support::EncodeQuery(query);
  auto req = NewHttpRequest("GET", url);
  if (!req.ok()) return req.error();
  return decodeAnswer<BISMovementsResponseREST>(callREST(ctx, *req, token, 16 * kMiB, "REST movements HTTP"));
}

Result<domain::AccountBalance> Transport::GetAccountBalanceREST(const Context& ctx, const std::string& token,
                                                                const std::string& account,
                                                                const std::string& currency) const {
  // Account and currency are path segments here, not query parameters, so each is escaped on its
  // own: " GE1 " and "EUR" end the path with /accounts/GE1/balances/EUR.
  auto req = NewHttpRequest("GET", support::Sprintf("%s/bab/v1/accounts/%s/balances/%s", cfg_.BaseURL.c_str(),
                                                    segment(account).c_str(), segment(currency).c_str()));
  if (!req.ok()) return req.error();
  return decodeAnswer<domain::AccountBalance>(callREST(ctx, *req, token, 1 * kMiB, "REST balance HTTP"));
}

Result<domain::AccountStatement> Transport::GetAccountStatementREST(const Context& ctx, const std::string& token,
                                                                    const std::string& account,
                                                                    const std::string& currency,
                                                                    const std::string& period_from,
                                                                    const std::string& period_to) const {
  // All four parameters are sent even when empty after trimming, unlike the movements query, which
  // drops empty ones.
  const std::map<std::string, std::string> query = {
      {"AccountNumber", std::string(support::TrimSpace(account))},
      {"AccountCurrencyCode", std::string(support::TrimSpace(currency))},
      {"PeriodFrom", std::string(support::TrimSpace(period_from))},
      {"PeriodTo", std::string(support::TrimSpace(period_to))},
  };
  auto req = NewHttpRequest("GET", cfg_.BaseURL + "/bab/v1/accounts/statements?" + support::EncodeQuery(query));
  if (!req.ok()) return req.error();
  return decodeAnswer<domain::AccountStatement>(callREST(ctx, *req, token, 4 * kMiB, "REST statement HTTP"));
}

Result<BISSingleTransferResponseREST> Transport::ImportSingleTransfersREST(
    const Context& ctx, const std::string& token, const std::vector<BISSingleTransferOrderREST>& orders) const {
  auto req = NewHttpRequest("POST", cfg_.BaseURL + "/bab/v1/transfers/single",
                            json::Marshal(SingleTransferImport{json::List<BISSingleTransferOrderREST>{orders}}));
  if (!req.ok()) return req.error();
  // Signing must come last: the signer is given the finished body and sees the headers through the
  // adapter, so a later change to the body would no longer match the signature. callREST does not
  // fit here, because it has no signing step and returns the body without the status.
  setRESTHeaders(*req, token);
  req->SetHeader("Content-Type", "application/json");
  SignedHeaders signed_headers(*req);
  m2m::SignHTTPRequestJWS(&signed_headers, req->Body, cfg_.ClientID);

  auto sent = sendREST(ctx, *req, 2 * kMiB, "REST import transfers HTTP");
  if (!sent.ok()) return sent.error();
  // The gateway answers 207 Multi-Status with per-order results; whatever
  // part of the answer decodes is kept.
  BISSingleTransferResponseREST out;
  (void)json::Unmarshal(sent->Body, out);
  // Set after decoding, so nothing in the body can replace the actual HTTP status. A body that is
  // not JSON still gives a result carrying that status.
  out.StatusCode = sent->Status;
  return out;
}

Result<TransferStatusREST> Transport::GetSingleTransferStatusREST(const Context& ctx, const std::string& token,
                                                                  const std::string& transfer_id) const {
  auto req = NewHttpRequest("GET", support::Sprintf("%s/bab/v1/transfers/single/%s/status", cfg_.BaseURL.c_str(),
                                                    segment(transfer_id).c_str()));
  if (!req.ok()) return req.error();
  return decodeAnswer<TransferStatusREST>(callREST(ctx, *req, token, 1 * kMiB, "REST transfer status HTTP"));
}

}  // namespace vel::bank
