// The page routes and the bank list.
#include "domain/bank_registry.h"
#include "resources/resources.h"
#include "server/handlers.h"
#include "server/page_security.h"

namespace vel::app {

void servePage(const ApiRequest&, ApiResponse& res) {
  // The page never changes while the program runs, so its policy is made once.
  static const std::string policy = PageContentSecurityPolicy(resources::ClientPage());
  writePage(res, resources::ClientPage(), policy);
}

void serveBankList(const ApiRequest&, ApiResponse& res) {
  // The registry never changes, so its answer is encoded once.
  static const std::string body = [] {
    ApiResponse encoded;
    writeJSON(encoded, 200, domain::VovizaznBankRegistry());
    return encoded.body;
  }();
  res.status = 200;
  res.SetHeader("Content-Type", "application/json; charset=utf-8");
  res.body = body;
}

}  // namespace vel::app
