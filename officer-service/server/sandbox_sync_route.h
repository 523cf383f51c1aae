// POST /api/money/sync-sandbox: the terminal page's bank tab asks the service
// to fetch the account's balances and movements from the bank sandbox (and
// to try the sample cross-border transfers); what arrives is kept in the book
// and summed up in the answer. The page posts it directly and holds no
// officer key, so its own origin admits it (see the guard); nothing secret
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
