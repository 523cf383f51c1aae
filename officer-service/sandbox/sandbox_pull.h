// What the sandbox sync fetches from the bank, through the terminal's bank
// connector: the account's balances and movements, and the two sample
// cross-border transfers imported and one of them looked up. The caller's
// gateway gets the caller's credentials only; the configured credentials go
// to the configured sandbox gateway alone (the transport decides).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "book/bank_sync_table.h"
#include "support/json.h"
#include "support/result.h"
#include "transport/context.h"
#include "transport/transport.h"

namespace vel::officer {

struct SandboxSyncRequest {
  std::string BaseURL;  // "": the configured sandbox gateway
  std::string ClientID;
  std::string ClientSecret;
  std::string Account;  // "": the sandbox's own account
};
VEL_JSON_RECORD(SandboxSyncRequest, VEL_FIELD("base_url", BaseURL), VEL_FIELD("client_id", ClientID),
                VEL_FIELD("client_secret", ClientSecret), VEL_FIELD("account", Account))

struct SandboxPull {
  // For the book: the gateway asked (any password in it masked), the
  // account, the balances of the currencies the bank answered for, the
  // movements.
  BankSync Bank;
  std::optional<bank::BISSingleTransferResponseREST> CrossBorderTransfer;
  std::optional<bank::TransferStatusREST> CrossBorderStatus;
  std::string CrossBorderLookup;  // the transfer whose status was asked
};

// The most movements one sync reads, a page of 100 at a time.
inline constexpr size_t kSyncMovementLimit = 5000;

// Fetches from the gateway. A failed token or movements read fails the
// whole pull (nothing is half-synchronised); balances, the transfer import
// and its status are best effort and left out when the bank refuses them.
Result<SandboxPull> PullSandbox(const bank::Context& ctx, const SandboxSyncRequest& request);

}  // namespace vel::officer
