// The page routes and the bank list.
#include "domain/bank_registry.h"
#include "resources/resources.h"
#include "server/handlers.h"

namespace vel::app {

void servePage(const ApiRequest&, ApiResponse& res) {
  res.status = 200;
  res.SetHeader("Content-Type", "text/html; charset=utf-8");
  res.SetHeader("Cache-Control", "no-cache, no-store, must-revalidate");
  res.body = std::string(resources::ClientPage());
}

void serveBankList(const ApiRequest&, ApiResponse& res) {
  writeJSON(res, 200, domain::VovizaznBankRegistry());
}

}  // namespace vel::app
