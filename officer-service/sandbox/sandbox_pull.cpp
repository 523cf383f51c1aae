/*
 * Collects one account's data from the bank gateway in a fixed order: token, movements page by
 * page, balances, then a transfer import and a status lookup. The bearer token from the first step
 * goes into every later call, so nothing can start without it. Results gather in a local
 * SandboxPull that is handed out only at the end; an early error therefore returns no partial
 * data. The resolved account in it serves as filter, balance key and debit account.
 */
#include "sandbox/sandbox_pull.h"

#include "client/sandbox_data.h"
#include "client/tbc_connector.h"
#include "support/goformat.h"
#include "support/strings.h"

namespace vel::officer {

namespace {

constexpr const char* kBalanceCurrencies[] = {"GEL", "USD", "EUR"};
constexpr const char* kCrossBorderType = "TransferToOtherBankForeignCurrency";

// The sandbox's sample orders abroad, debited from the synchronised account.
std::vector<bank::BISSingleTransferOrderREST> crossBorderOrders(const std::string& account) {
  std::vector<bank::BISSingleTransferOrderREST> out;
  // Taken by value, so that the debit account can be replaced without changing the sample itself.
  for (bank::BISSingleTransferOrderREST o : bank::sandbox::TransferOrders()) {
    if (o.TransferType != kCrossBorderType) continue;
    o.DebitAccount.AccountNumber = account;
    out.push_back(std::move(o));
  }
  return out;
}

}  // namespace

Result<SandboxPull> PullSandbox(const bank::Context& ctx, const SandboxSyncRequest& request) {
  bank::Config cfg;
  cfg.BaseURL = request.BaseURL;
  cfg.ClientID = std::string(support::TrimSpace(request.ClientID));
  cfg.ClientSecret = request.ClientSecret;
  bank::TBCConnector connector = bank::NewTBCConnector(std::move(cfg));
  const bank::Transport& gateway = connector.transport();

  SandboxPull out;
  // Read back from the transport and not from the request, whose URL may be empty when the
  // configured gateway is meant.
  out.Bank.SandboxURL = bank::RedactURL(gateway.Settings().BaseURL);
  out.Bank.Account = std::string(support::TrimSpace(request.Account));
  if (out.Bank.Account.empty()) out.Bank.Account = bank::sandbox::kAccount;

  auto token = gateway.FetchOAuthToken(ctx, bank::sandbox::kTokenScope);
  if (!token.ok()) return token.error();
  const std::string& bearer = token->AccessToken;

  // The limit is tested only before a page is asked for, and a page received is kept whole, so an
  // oversized last page can pass the limit.
  for (int64_t page = 0; out.Bank.Movements.size() < kSyncMovementLimit; ++page) {
    domain::MovementFilter filter;
    filter.AccountNumber = out.Bank.Account;
    filter.Pager = domain::Pager{page, bank::sandbox::kPageSize};
    auto read = gateway.GetAccountMovementsREST(ctx, bearer, filter);
    if (!read.ok()) return read.error();
    for (const bank::BISMovementREST& m : read->Transactions) out.Bank.Movements.push_back(m.ToDomainMovement());
    // A short page is the last one, also from a gateway that ignores paging.
    if (static_cast<int64_t>(read->Transactions.size()) < bank::sandbox::kPageSize ||
        static_cast<int64_t>(out.Bank.Movements.size()) >= read->Total) {
      // With 200 movements in pages of 100 the second page is full, but 200 >= Total ends the loop
      // without asking for an empty third; with 250 the third page's 50 end it.
      break;
    }
  }

  for (const char* currency : kBalanceCurrencies) {
    auto balance = gateway.GetAccountBalanceREST(ctx, bearer, out.Bank.Account, currency);
    if (!balance.ok()) continue;
    // An answer that leaves out the account or the currency gets the ones asked for, so a stored
    // balance can be told from the others.
    if (balance->AccountNumber.empty()) balance->AccountNumber = out.Bank.Account;
    if (balance->Currency.empty()) balance->Currency = currency;
    out.Bank.Balances.push_back(std::move(balance).value());
  }

  if (auto imported = gateway.ImportSingleTransfersREST(ctx, bearer, crossBorderOrders(out.Bank.Account));
      imported.ok()) {
    out.CrossBorderTransfer = std::move(imported).value();
    // Stops at the first transfer whose status can be read. If none can, the status and the lookup
    // both stay unset, so they are filled together or not at all.
    for (const bank::BISSingleTransferSucceededREST& done : out.CrossBorderTransfer->Succeeded) {
      const std::string id = support::Itoa(done.TransferID);
      auto status = gateway.GetSingleTransferStatusREST(ctx, bearer, id);
      if (!status.ok()) continue;
      out.CrossBorderStatus = std::move(status).value();
      out.CrossBorderLookup = id;
      break;
    }
  }

  // Steps cut short by the page going away would pass for a bank with
  // nothing to report.
  if (ctx.Cancelled()) return Error{ctx.Err()};
  return out;
}

}  // namespace vel::officer
