// The routes to the officer-side service: sending a finished pain.001
// message (exactly once, with an answer that says what happened), asking for
// a payment's pain.002 status, and the bank sandbox sync, which the page asks
// for here so that the key stays in the terminal.
#include <chrono>
#include <optional>
#include <string>

#include "server/handlers.h"
#include "server/officer_peer.h"
#include "support/goformat.h"
#include "support/strings.h"
#include "support/urlencode.h"
#include "transport/http_client.h"

namespace vel::app {

namespace {

// Longer than the service's own wait for its book (10 s), after which it
// answers "busy" itself: a slow book is told apart from a lost answer.
constexpr auto kDispatchTimeout = std::chrono::seconds(30);
constexpr auto kStatusTimeout = std::chrono::seconds(8);
// Within the page's own wait (one minute); the service gives the bank 50 s.
constexpr auto kSandboxSyncTimeout = std::chrono::seconds(55);

// What became of a dispatch, for the page to word: "received" (booked now),
// "duplicate" (the same message was booked before), "refused" (the service
// said no), "unreachable" (no connection: nothing was sent), "not_officer"
// (the program on the port could not prove it holds the key: nothing was
// sent) and "unknown" (sent, but no usable answer: it may be booked).
constexpr const char* kReceived = "received";
constexpr const char* kDuplicate = "duplicate";
constexpr const char* kRefused = "refused";
constexpr const char* kUnreachable = "unreachable";
constexpr const char* kNotOfficer = "not_officer";
constexpr const char* kUnknown = "unknown";

struct DispatchRequest {
  std::string XML;
  std::string CoreURL;
  std::string APIKey;
};
VEL_JSON_RECORD(DispatchRequest, VEL_FIELD("xml", XML), VEL_FIELD("core_url", CoreURL),
                VEL_FIELD("api_key", APIKey))

void writeFailure(ApiResponse& res, int status, const char* outcome, const std::string& error) {
  writeJSON(res, status, json::Object().Set("ok", false).Set("outcome", outcome).Set("error", error));
}

std::string unreachable(const std::string& core_url, const std::string& why) {
  return "Daduruz Uruv unreachable (" + core_url + "): " + why;
}

std::string unknownOutcome(const std::string& core_url, const std::string& why) {
  return "the message was sent to Daduruz Uruv (" + core_url + ") but " + why +
         ": it may or may not be booked; check its receipt, or send the same message again (the service "
         "recognises it and books it once)";
}

bool isDuplicate(const json::Node& receipt) {
  auto it = receipt.find("duplicate");
  return it != receipt.end() && it->is_boolean() && it->get<bool>();
}

// The error text of a refusal: the service's "error" when it gave one, else
// its whole answer.
std::string refusalText(const std::string& body, const json::Node& object) {
  if (object.is_object()) {
    auto it = object.find("error");
    if (it != object.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) {
      return it->get<std::string>();
    }
  }
  return body;
}

// Answers 502 for an officer status the terminal cannot pass on as its own;
// true when it did.
bool writeUnexpectedStatus(ApiResponse& res, int status) {
  std::optional<std::string> problem = unexpectedOfficerStatus(status);
  if (!problem) return false;
  writeJSON(res, 502, json::Object().Set("ok", false).Set("status", status).Set("error", *problem));
  return true;
}

// The officer key for core_url, once the service there proved it holds it;
// "" when there is no key to send. False (and the answer written) when the
// service is unreachable or cannot prove it.
bool settleKey(const std::string& core_url, const std::string& requested, std::string& key, ApiResponse& res) {
  key = officerKeyFor(core_url, requested);
  if (key.empty()) return true;
  std::optional<OfficerDoubt> doubt = proveOfficerHoldsKey(core_url, key);
  if (!doubt) return true;
  if (doubt->Unreachable) {
    writeFailure(res, 502, kUnreachable, unreachable(core_url, doubt->Message));
  } else {
    writeFailure(res, 502, kNotOfficer, doubt->Message);
  }
  return false;
}

// The reference of the first payment booked from the message, "" when the
// service holds none; an error when it cannot be asked.
Result<std::string> paymentOfMessage(const std::string& core_url, const std::string& msg_id) {
  auto built = bank::NewHttpRequest("GET", core_url + "/api/payments?limit=100&q=" + support::QueryEscape(msg_id));
  if (!built.ok()) return built.error();
  auto answer = callOfficer(*built, kStatusTimeout);
  if (!answer.ok()) return answer.error();
  if (answer->Status >= 300) return Error{support::Sprintf("its payment list answered status %d", answer->Status)};
  auto list = json::Parse(answer->Body);
  if (!list.ok() || !list->is_array()) return Error{"its payment list is not a JSON array"};
  for (const json::Node& payment : *list) {
    if (!payment.is_object()) continue;
    auto msg = payment.find("MsgID");
    auto ref = payment.find("ID");
    if (msg != payment.end() && ref != payment.end() && msg->is_string() && ref->is_string() &&
        msg->get<std::string>() == msg_id) {
      return ref->get<std::string>();
    }
  }
  return std::string();
}

}  // namespace

void handleDispatchOfficer(const ApiRequest& req, ApiResponse& res) {
  DispatchRequest in;
  if (Status st = decodeBody(req, in); !st.ok()) {
    writeError(res, 400, st.message());
    return;
  }
  std::string xml(support::TrimSpace(in.XML));
  if (xml.empty()) {
    writeError(res, 400, "empty pain.001.001.09 XML payload");
    return;
  }
  const std::string core_url = officerCoreURL(in.CoreURL);
  if (Status allowed = checkOfficerHost(core_url); !allowed.ok()) {
    writeError(res, 400, allowed.message());
    return;
  }
  auto built = bank::NewHttpRequest("POST", core_url + "/api/messages?channel=CLIENT", std::move(xml));
  if (!built.ok()) {
    writeError(res, 500, built.message());
    return;
  }
  std::string key;
  if (!settleKey(core_url, in.APIKey, key, res)) return;
  built->SetHeader("Content-Type", "application/xml; charset=utf-8");
  if (!key.empty()) built->SetHeader("X-VEL-Key", key);

  bank::CallTrace trace;
  auto answer = callOfficer(*built, kDispatchTimeout, &trace);
  if (!answer.ok()) {
    if (trace.RequestSent) {
      writeFailure(res, 502, kUnknown, unknownOutcome(core_url, "no answer came: " + answer.message()));
    } else {
      writeFailure(res, 502, kUnreachable, unreachable(core_url, answer.message()));
    }
    return;
  }
  if (writeUnexpectedStatus(res, answer->Status)) return;
  json::Node object = officerObject(answer->Body);
  if (answer->Status < 300) {
    if (std::optional<std::string> problem = receiptProblem(*answer, object)) {
      writeFailure(res, 502, kUnknown,
                   unknownOutcome(core_url, support::Sprintf("its answer (status %d) is no receipt: ", answer->Status) +
                                                *problem));
      return;
    }
    const char* outcome = isDuplicate(object) ? kDuplicate : kReceived;
    writeJSON(res, 200,
              json::Object().Set("ok", true).Set("core_url", core_url).Set("outcome", outcome).Set("receipt", object));
    return;
  }
  writeJSON(res, answer->Status,
            json::Object()
                .Set("ok", false)
                .Set("outcome", kRefused)
                .Set("status", answer->Status)
                .Set("error", refusalText(answer->Body, object))
                .Set("raw", object));
}

void serveOfficerStatus(const ApiRequest& req, ApiResponse& res) {
  std::string id(support::TrimSpace(req.Query("id")));
  const std::string msg_id(support::TrimSpace(req.Query("msg_id")));
  if (id.empty() && msg_id.empty()) {
    writeError(res, 400, "missing payment id");
    return;
  }
  const std::string core_url = officerCoreURL(req.Query("core_url"));
  if (Status allowed = checkOfficerHost(core_url); !allowed.ok()) {
    writeError(res, 400, allowed.message());
    return;
  }
  // A send whose outcome is unknown is looked up by its message.
  if (id.empty()) {
    auto found = paymentOfMessage(core_url, msg_id);
    if (!found.ok()) {
      writeError(res, 502, "Daduruz Uruv unreachable: " + found.message());
      return;
    }
    if (found->empty()) {
      writeError(res, 404, "no payment of message " + msg_id + " is booked");
      return;
    }
    id = *found;
  }

  auto built = bank::NewHttpRequest("GET", core_url + "/api/payments/" + support::PathEscape(id) + "/pacs002");
  auto answer = built.ok() ? callOfficer(*built, kStatusTimeout) : Result<bank::HttpResponse>(built.error());
  if (!answer.ok()) {
    writeError(res, 502, "Daduruz Uruv unreachable: " + answer.message());
    return;
  }
  if (writeUnexpectedStatus(res, answer->Status)) return;
  if (answer->Status < 300) {
    json::Node receipt = officerObject(answer->Body);
    if (std::optional<std::string> problem = receiptProblem(*answer, receipt)) {
      writeError(res, 502, "Daduruz Uruv gave no usable receipt for " + id + ": " + *problem);
      return;
    }
    writeJSON(res, 200, json::Object().Set("ok", true).Set("core_url", core_url).Set("receipt", receipt));
    return;
  }
  writeJSON(res, answer->Status,
            json::Object().Set("ok", false).Set("status", answer->Status).Set("error", answer->Body));
}

void handleOfficerSandboxSync(const ApiRequest& req, ApiResponse& res) {
  const std::string core_url = officerCoreURL("");
  auto built = bank::NewHttpRequest("POST", core_url + "/api/money/sync-sandbox",
                                    std::string(support::TrimSpace(req.body)));
  if (!built.ok()) {
    writeError(res, 500, built.message());
    return;
  }
  std::string key;
  if (!settleKey(core_url, "", key, res)) return;
  built->SetHeader("Content-Type", "application/json");
  if (!key.empty()) built->SetHeader("X-VEL-Key", key);
  auto answer = callOfficer(*built, kSandboxSyncTimeout);
  if (!answer.ok()) {
    writeError(res, 502, unreachable(core_url, answer.message()));
    return;
  }
  if (writeUnexpectedStatus(res, answer->Status)) return;
  json::Node report = officerObject(answer->Body);
  if (!report.is_object()) {
    writeError(res, 502, support::Sprintf("Daduruz Uruv answered the sandbox sync with status %d and no report",
                                          answer->Status));
    return;
  }
  // The service's own report and status, as the page reads them.
  writeJSON(res, answer->Status < 300 ? 200 : answer->Status, report);
}

}  // namespace vel::app
