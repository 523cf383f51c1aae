// What an API handler sees and produces, independent of the HTTP library:
// the request with its body already cut at the route's limit, and a response
// that the router writes back.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/json.h"
#include "support/result.h"

namespace vel::app {

struct ApiRequest {
  std::string method;
  std::string path;
  // The body, at most the route's limit; whatever lay beyond was not kept.
  std::string body;
  std::multimap<std::string, std::string> query;
  std::map<std::string, std::string> headers;  // names in lower case
  // True once the client has closed its connection (the page went away).
  std::function<bool()> client_gone = [] { return false; };

  std::string Query(const std::string& name) const;
  std::string Header(const std::string& lower_name) const;
};

struct ApiResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // Sets a header, replacing every earlier value of it.
  void SetHeader(const std::string& name, const std::string& value);
  std::string GetHeader(const std::string& name) const;
};

using Handler = std::function<void(const ApiRequest&, ApiResponse&)>;

// The single way every API handler answers: JSON content type, the status,
// then the value indented by two spaces per level and one final newline.
void writeJSON(ApiResponse& res, int status, const json::Object& value);
// Room to reserve for the next answer written on this thread, and the size
// of the one just written: a worker mostly answers the same routes, and an
// answer built in room of the right size is not copied again as it grows.
size_t answerRoomHint();
void rememberAnswerSize(size_t bytes);

template <class T>
void writeJSON(ApiResponse& res, int status, const T& value) {
  res.SetHeader("Content-Type", "application/json; charset=utf-8");
  res.status = status;
  json::Writer w(true);
  w.Reserve(answerRoomHint());
  json::Encode(w, value);
  res.body = w.Take();
  res.body.push_back('\n');
  rememberAnswerSize(res.body.size());
}

// {"ok": false, "error": message} with the given status.
void writeError(ApiResponse& res, int status, const std::string& message);

// Decodes the request body into a request record (field table rules).
template <class T>
Status decodeBody(const ApiRequest& req, T& out) {
  return json::Unmarshal(req.body, out);
}

}  // namespace vel::app
