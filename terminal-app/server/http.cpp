#include "server/http.h"

#include "support/header_list.h"

namespace vel::app {

std::string ApiRequest::Query(const std::string& name) const {
  auto it = query.find(name);
  return it == query.end() ? std::string() : it->second;
}

std::string ApiRequest::Header(const std::string& lower_name) const {
  auto it = headers.find(lower_name);
  return it == headers.end() ? std::string() : it->second;
}

void ApiResponse::SetHeader(const std::string& name, const std::string& value) {
  support::SetHeader(headers, name, value);
}

std::string ApiResponse::GetHeader(const std::string& name) const { return support::GetHeader(headers, name); }

void writeJSON(ApiResponse& res, int status, const json::Object& value) {
  writeJSON<json::Object>(res, status, value);
}

void writeError(ApiResponse& res, int status, const std::string& message) {
  writeJSON(res, status, json::Object().Set("ok", false).Set("error", message));
}

}  // namespace vel::app
