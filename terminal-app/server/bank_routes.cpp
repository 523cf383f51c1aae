// Bank and officer-side routes: saving a generated file to Downloads,
// sending a finished pain.001 message to the officer-side service, and asking
// that service for a payment's pain.002 status.
#include <chrono>
#include <optional>
#include <string>

#include "client/downloads.h"
#include "server/handlers.h"
#include "server/officer_peer.h"
#include "support/goformat.h"
#include "support/strings.h"
#include "support/urlencode.h"
#include "transport/http_client.h"

namespace vel::app {

namespace {

constexpr size_t kOfficerBodyLimit = 2 * 1024 * 1024;
constexpr auto kDispatchTimeout = std::chrono::seconds(10);
constexpr auto kStatusTimeout = std::chrono::seconds(8);

struct SaveFileRequest {
  std::string Filename;
  std::string Content;
};
VEL_JSON_RECORD(SaveFileRequest, VEL_FIELD("filename", Filename), VEL_FIELD("content", Content))

struct DispatchRequest {
  std::string XML;
  std::string CoreURL;
  std::string APIKey;
};
VEL_JSON_RECORD(DispatchRequest, VEL_FIELD("xml", XML), VEL_FIELD("core_url", CoreURL),
                VEL_FIELD("api_key", APIKey))

// The answer body as a JSON object; null when it is anything else.
json::Node receiptOf(const std::string& body) {
  auto doc = json::Parse(body);
  if (!doc.ok() || !doc->is_object()) return nullptr;
  return std::move(*doc);
}

Result<bank::HttpResponse> callOfficer(const bank::HttpRequest& req, std::chrono::seconds timeout) {
  bank::HttpClientOptions options;
  options.Timeout = timeout;
  // A redirect would carry the call (and its key) past the host check.
  options.FollowRedirects = false;
  // Not bound to the page's request: a dispatch runs to its end even when the
  // page goes away, so the service's answer is never lost half-way.
  return bank::HttpClient(options).Do(bank::Context::Background(), req, kOfficerBodyLimit);
}

// Answers 502 for an officer status the terminal cannot pass on as its own;
// true when it did.
bool writeUnexpectedStatus(ApiResponse& res, int status) {
  std::optional<std::string> problem = unexpectedOfficerStatus(status);
  if (!problem) return false;
  writeJSON(res, 502, json::Object().Set("ok", false).Set("status", status).Set("error", *problem));
  return true;
}

}  // namespace

void handleSaveFile(const ApiRequest& req, ApiResponse& res) {
  SaveFileRequest in;
  if (Status st = decodeBody(req, in); !st.ok()) {
    writeError(res, 400, st.message());
    return;
  }
  auto saved = bank::SaveArbitraryFileToDownloads(in.Filename, in.Content);
  if (!saved.ok()) {
    writeError(res, 500, saved.message());
    return;
  }
  // The name actually written, so the page never shows a name that differs
  // from the file in Downloads.
  writeJSON(res, 200,
            json::Object().Set("ok", true).Set("path", *saved).Set("name", bank::DownloadFileName(in.Filename)));
}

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
  built->SetHeader("Content-Type", "application/xml; charset=utf-8");
  if (std::string key = officerKeyFor(core_url, in.APIKey); !key.empty()) built->SetHeader("X-VEL-Key", key);

  auto answer = callOfficer(*built, kDispatchTimeout);
  if (!answer.ok()) {
    writeError(res, 502, "Daduruz Uruv unreachable (" + core_url + "): " + answer.message());
    return;
  }
  if (writeUnexpectedStatus(res, answer->Status)) return;
  json::Node receipt = receiptOf(answer->Body);
  if (answer->Status < 300) {
    writeJSON(res, 200, json::Object().Set("ok", true).Set("core_url", core_url).Set("receipt", receipt));
    return;
  }
  std::string message = answer->Body;
  if (receipt.is_object()) {
    auto it = receipt.find("error");
    if (it != receipt.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) {
      message = it->get<std::string>();
    }
  }
  writeJSON(res, answer->Status,
            json::Object()
                .Set("ok", false)
                .Set("status", answer->Status)
                .Set("error", message)
                .Set("raw", receipt));
}

void serveOfficerStatus(const ApiRequest& req, ApiResponse& res) {
  const std::string id(support::TrimSpace(req.Query("id")));
  if (id.empty()) {
    writeError(res, 400, "missing payment id");
    return;
  }
  const std::string core_url = officerCoreURL(req.Query("core_url"));
  if (Status allowed = checkOfficerHost(core_url); !allowed.ok()) {
    writeError(res, 400, allowed.message());
    return;
  }

  auto built = bank::NewHttpRequest("GET", core_url + "/api/payments/" + support::PathEscape(id) + "/pacs002");
  auto answer = built.ok() ? callOfficer(*built, kStatusTimeout) : Result<bank::HttpResponse>(built.error());
  if (!answer.ok()) {
    writeError(res, 502, "Daduruz Uruv unreachable: " + answer.message());
    return;
  }
  if (writeUnexpectedStatus(res, answer->Status)) return;
  if (answer->Status < 300) {
    writeJSON(res, 200,
              json::Object().Set("ok", true).Set("core_url", core_url).Set("receipt", receiptOf(answer->Body)));
    return;
  }
  writeJSON(res, answer->Status,
            json::Object().Set("ok", false).Set("status", answer->Status).Set("error", answer->Body));
}

}  // namespace vel::app
