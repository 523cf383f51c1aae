// The officer-side service's HTTP API over its book:
//   POST /api/messages?channel=CLIENT          a pain.001.001.09 message (key)
//   GET  /api/payments[?book=&q=&limit=&offset=] payment records, newest first
//   GET  /api/payments/{id}                    one payment record
//   GET  /api/payments/{id}/pacs002            its receipt record with pain.002
//   GET  /api/payments/{id}/pain001            the message it came in
//   POST /api/payments/{id}/{release|settle|reject|hold|review}
//                                              officer actions (an officer's key); a release
//                                              that waits for a second officer answers 202
//   GET  /api/officer                          the officer whose key X-VEL-Key carries
//   GET  /api/charges                          {"messages": [fee records]}
//   POST /api/money/sync-sandbox               the bank sandbox's balances and movements into
//                                              the book (key; the configured gateway only)
//   POST /api/key-proof                        proves the service holds the key (no key)
//   GET  /api/audit[?limit=&full=1]            the audit chain: length, validity, breaks, checkpoint,
//                                              newest entries (full=1: re-hash the whole chain and
//                                              check every record it seals)
//   GET  /api/summary                          payments per booking state
//   GET  /                                     the officer's console page
// Every answer is JSON through writeJSON; failures carry "ok": false and
// "error". Receipts (of a message, a payment's pacs002, an action) carry the
// audit chain's "checkpoint".
#pragma once

#include <cstddef>
#include <string>

#include "book/book.h"
#include "server/http.h"

namespace vel::officer {

inline constexpr int kDefaultOfficerPort = 8080;
inline constexpr int kDefaultTerminalPort = 8085;
// Messages up to this size are taken (batch files included).
inline constexpr size_t kMessageBodyLimit = 16 * 1024 * 1024;
inline constexpr size_t kActionBodyLimit = 64 * 1024;

class OfficerService {
 public:
  OfficerService(Book& book, int terminal_port) : book_(book), terminal_port_(terminal_port) {}

  // The most body bytes a request to the path is read to; one beyond it
  // marks the body as too large.
  static size_t BodyLimit(const std::string& method, const std::string& path);

  // Answers one request. `oversize`: its body was longer than BodyLimit.
  void Dispatch(const app::ApiRequest& req, int own_port, bool oversize, app::ApiResponse& res);

 private:
  // `officer`: who acts, for an officer's action.
  void route(const app::ApiRequest& req, const std::string& officer, app::ApiResponse& res);
  void postMessage(const app::ApiRequest& req, app::ApiResponse& res);
  void listPayments(const app::ApiRequest& req, app::ApiResponse& res);
  void servePayment(const std::string& id, const std::string& part, app::ApiResponse& res);
  void act(const std::string& id, const std::string& action, const std::string& officer, const app::ApiRequest& req,
           app::ApiResponse& res);
  void serveOfficer(const app::ApiRequest& req, app::ApiResponse& res);
  void listCharges(app::ApiResponse& res);
  void serveAudit(const app::ApiRequest& req, app::ApiResponse& res);
  void serveSummary(app::ApiResponse& res);

  Book& book_;
  const int terminal_port_;
};

}  // namespace vel::officer
