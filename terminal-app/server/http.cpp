#include "server/http.h"

#include <algorithm>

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

namespace {

constexpr size_t kSmallestAnswerRoom = 4096;
// Larger answers (the reference data, a batch import) size their own room
// or are rare enough to grow as they are written.
constexpr size_t kLargestAnswerRoom = 256 * 1024;
thread_local size_t lastAnswerSize = 0;

}  // namespace

size_t answerRoomHint() {
  // An eighth more than last time, for the final newline and a longer name.
  return std::clamp(lastAnswerSize + lastAnswerSize / 8, kSmallestAnswerRoom, kLargestAnswerRoom);
}

void rememberAnswerSize(size_t bytes) { lastAnswerSize = bytes; }

std::string ApiResponse::GetHeader(const std::string& name) const { return support::GetHeader(headers, name); }

void writeJSON(ApiResponse& res, int status, const json::Object& value) {
  writeJSON<json::Object>(res, status, value);
}

void writeError(ApiResponse& res, int status, const std::string& message) {
  writeJSON(res, status, json::Object().Set("ok", false).Set("error", message));
}

}  // namespace vel::app
