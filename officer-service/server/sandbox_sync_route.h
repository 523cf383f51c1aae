// POST /api/money/sync-sandbox: the terminal page's bank tab asks the service
// to fetch the account's balances and movements from the bank sandbox (and
// to try the sample cross-border transfers); what arrives is kept in the book
// and summed up in the answer. It needs the officer key like every write
// (the page asks through the terminal, which holds the key), and reaches
// only the configured sandbox gateway (bank.sandbox_base_url): a caller
// cannot turn the service into a client of a host it names. Nothing secret
// is in the answer.
#pragma once

#include <chrono>

#include "book/book.h"
#include "server/http.h"

namespace vel::officer {

inline constexpr const char* kSandboxSyncPath = "/api/money/sync-sandbox";
// Within the page's own wait for the answer (one minute).
inline constexpr std::chrono::seconds kSandboxSyncTimeLimit{50};

void HandleSandboxSync(Book& book, const app::ApiRequest& req, app::ApiResponse& res);

}  // namespace vel::officer
