// The BIS v1 REST operations against the fake gateway: request shapes
// (paths, queries, headers), decoding, paging and error formats.
#include <gtest/gtest.h>

#include "bank/bank_settings.h"
#include "m2m/jws_verify.h"
#include "m2m/vault.h"
#include "testing/fake_bank_gateway.h"
#include "testing/scoped_env.h"
#include "transport/transport.h"

namespace vel::bank {
namespace {

using domain::MovementFilter;
using domain::Pager;

// Sends each REST operation of Transport to a fake gateway and checks both ends: the request the
// gateway recorded and the result or error the caller gets. The fixture fills the gateway, starts
// it and points a Transport at its address; a test may then change the gateway's data or canned
// replies between calls. Requests are read back through Last(), which holds the latest one, so it
// has to be read before the next call. The signature test also recomputes the digest and verifies
// the JWS with the vault's public key.
std::string movementJSON(const std::string& id, const std::string& currency) {
  return R"({"movementId":")" + id + R"(","amount":12.5,"currency":")" + currency +
         R"(","purpose":"rent","isDebit":true,"statusCode":3})";
}

// Members are destroyed in reverse order, so the transport goes before the gateway it talks to,
// and the environment is restored last.
class RestOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The installed settings name a host that cannot resolve. The tests reach the gateway only
    // through the BaseURL set in the Config below.
    testing::InstallBankSettings("http://sandbox.example.invalid");
    // A proxy from the developer's environment could otherwise take the requests meant for the
    // local gateway.
    env_.Unset("http_proxy").Unset("all_proxy").Unset("ALL_PROXY");
    for (int i = 1; i <= 5; ++i) gw_.movements.push_back(movementJSON("MV-" + std::to_string(i), "GEL"));
    gw_.balances["GEL"] = R"({"accountNumber":"GE48TB7873440574631292","currency":"GEL","currentBalance":1500.75,"availableBalance":1400})";
    // USD has an overdraft limit and GEL has none, which the balance test uses to tell a present
    // amount from an absent one. EUR is left out on purpose to provoke a 404.
    gw_.balances["USD"] = R"({"currentBalance":10,"availableBalance":9.5,"overdraftLimit":250,"blockedAmount":0})";
    gw_.Start();
    Config c;
    c.BaseURL = gw_.base();
    // This value is expected back in two places: the apikey header and the key identifier of the
    // signature.
    c.APIKey = "app-key-7";
    transport_ = std::make_unique<Transport>(NewTransport(c));
  }

  const Transport& t() const { return *transport_; }
  // The gateway answers 401 to a token it did not issue, so successful calls must pass this one.
  const std::string& token() const { return gw_.access_token; }
  Context ctx() const { return Context::Background(); }

  testing::ScopedEnv env_;
  testing::FakeBankGateway gw_;
  std::unique_ptr<Transport> transport_;
};

// Parameters come in alphabetical order and unset fields are left out; with nothing set there is
// not even a question mark. Values are form-encoded but not trimmed, so the spaces around the
// account number become plus signs and each colon in the timestamp becomes %3A.
TEST_F(RestOperationsTest, MovementQueriesAreSortedAndOnlyCarryWhatIsSet) {
  struct Case {
    const char* name;
    MovementFilter filter;
    std::string target;
  };
  MovementFilter paged;
  paged.LastMovementTimestamp = "2026-06-09";
  // Page index 0 must still be sent: the presence of the pager decides, not a nonzero value.
  paged.Pager = Pager{0, 100};
  MovementFilter full;
  full.AccountNumber = " GE48TB7873440574631292 ";
  full.AccountCurrencyCode = "GEL";
  full.PeriodFrom = "2025-01-01";
  full.PeriodTo = "2025-03-01";
  full.MovementID = "MV-77";
  full.LastMovementTimestamp = "2026-10-01T00:00:00.000";
  const std::vector<Case> cases = {
      {"empty filter", MovementFilter{}, "/bab/v1/accounts/movements"},
      {"pager and timestamp", paged,
       "/bab/v1/accounts/movements?LastMovementTimeStamp=2026-06-09&PageIndex=0&PageSize=100"},
      {"every field; values as given, no movement id", full,
       "/bab/v1/accounts/movements?AccountCurrencyCode=GEL&AccountNumber=+GE48TB7873440574631292+"
       "&LastMovementTimeStamp=2026-10-01T00%3A00%3A00.000&PeriodFrom=2025-01-01&PeriodTo=2025-03-01"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    auto r = t().GetAccountMovementsREST(ctx(), token(), tc.filter);
    ASSERT_TRUE(r.ok()) << r.message();
    auto req = gw_.Last();
    EXPECT_EQ(req.target, tc.target);
    EXPECT_EQ(req.method, "GET");
    EXPECT_EQ(req.Header("Authorization"), "Bearer gw-token-1");
    EXPECT_EQ(req.Header("Accept"), "application/json");
    EXPECT_EQ(req.Header("apikey"), "app-key-7");
  }
}

// Five movements at two per page arrive as 2, 2 and 1. Total stays 5 on each page, since it counts
// the whole list and not the page. The collected IDs prove that no record is skipped or repeated
// between pages.
TEST_F(RestOperationsTest, MovementPagesAreReadPageByPage) {
  MovementFilter f;
  f.Pager = Pager{0, 2};
  std::vector<std::string> ids;
  for (int64_t page = 0; page < 3; ++page) {
    f.Pager->PageIndex = page;
    auto r = t().GetAccountMovementsREST(ctx(), token(), f);
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(r->Total, 5);
    for (const auto& m : r->Transactions) ids.push_back(m.MovementID);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"MV-1", "MV-2", "MV-3", "MV-4", "MV-5"}));
}

TEST_F(RestOperationsTest, MovementRecordsDecodeAndATypeMismatchFailsTheCall) {
  gw_.movements = {R"({"movementId":" MV-9 ","id":"9","paymentId":null,"externalPaymentId":"EXT-1","amount":1234.56,
    "currency":"USD","purpose":"","description":"Invoice 7","isDebit":false,"actionType":"Credit",
    "customerAccountInfo":{"accountName":"Demo LLC","accountIban":"GE48TB7873440574631292"},
    "documentDate":"2026-06-08","partnerAccountInfo":{"accountIban":"GE29TB9999999999999999","partnerName":"Partner",
    "docTypeId":4,"taxCode":"204567890"},"statusCode":1,"date":"2026-06-09","parentExternalPaymentId":77,
    "transactionType":2,"unknownMember":true})"};
  auto r = t().GetAccountMovementsREST(ctx(), token(), MovementFilter{});
  ASSERT_TRUE(r.ok()) << r.message();
  ASSERT_EQ(r->Transactions.size(), 1u);
  const BISMovementREST& m = r->Transactions[0];
  EXPECT_EQ(m.MovementID, " MV-9 ");
  EXPECT_EQ(m.Amount, 1234.56);
  EXPECT_EQ(m.CustomerAccountInfo.AccountName, "Demo LLC");
  EXPECT_EQ(m.PartnerAccountInfo.DocTypeID, 4);
  EXPECT_EQ(m.ParentExternalPaymentID, 77);
  EXPECT_EQ(m.TransactionType, 2);

  // A number where text is expected. The first record is still in the list and still decodes, but
  // one bad record fails the whole call, and the message names the path to the field.
  gw_.movements.push_back(R"({"movementId":"MV-10","paymentId":5501})");
  auto bad = t().GetAccountMovementsREST(ctx(), token(), MovementFilter{});
  EXPECT_EQ(bad.message().rfind("json: cannot unmarshal number into field transactions.paymentId", 0), 0u)
      << bad.message();
}

TEST_F(RestOperationsTest, BalanceSegmentsAreEncodedAndOptionalAmountsStayAbsent) {
  auto gel = t().GetAccountBalanceREST(ctx(), token(), " GE48TB7873440574631292 ", "GEL");
  ASSERT_TRUE(gel.ok()) << gel.message();
  EXPECT_EQ(gw_.Last().target, "/bab/v1/accounts/GE48TB7873440574631292/balances/GEL");
  EXPECT_EQ(gel->CurrentBalance, 1500.75);
  EXPECT_EQ(gel->AvailableBalance, 1400);
  EXPECT_FALSE(gel->OverdraftLimit.has_value());

  // The account is one path segment, so a slash or question mark inside it must be escaped or it
  // would change the route. A space becomes %20 here, not the plus sign used in queries.
  auto usd = t().GetAccountBalanceREST(ctx(), token(), "GE/48 TB?x", "USD");
  ASSERT_TRUE(usd.ok()) << usd.message();
  EXPECT_EQ(gw_.Last().target, "/bab/v1/accounts/GE%2F48%20TB%3Fx/balances/USD");
  EXPECT_EQ(usd->OverdraftLimit, 250);
  EXPECT_EQ(usd->BlockedAmount, 0);
}

TEST_F(RestOperationsTest, StatementAlwaysSendsAllFourParameters) {
  // Unlike the movements query, empty values are sent as empty parameters. The account and both
  // dates are trimmed, so a period end of one space goes out as "PeriodTo=".
  auto r = t().GetAccountStatementREST(ctx(), token(), " GE48TB7873440574631292 ", "GEL", "", " ");
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(gw_.Last().target,
            "/bab/v1/accounts/statements?AccountCurrencyCode=GEL&AccountNumber=GE48TB7873440574631292"
            "&PeriodFrom=&PeriodTo=");
  // The gateway's figures agree with each other: 100.5 + 200 - 50.25 = 250.25. Swapped credit and
  // debit sums would therefore show.
  EXPECT_EQ(r->OpeningBalance, 100.5);
  EXPECT_EQ(r->ClosingBalance, 250.25);
  EXPECT_EQ(r->CreditSum, 200);
  EXPECT_EQ(r->DebitSum, 50.25);
}

TEST_F(RestOperationsTest, TransferStatusIsAGenericObject) {
  auto r = t().GetSingleTransferStatusREST(ctx(), token(), " 880011 ");
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(gw_.Last().target, "/bab/v1/transfers/single/880011/status");
  EXPECT_EQ(r->at("status"), "Finished");
  EXPECT_EQ(r->at("transferId"), 880011);

  // Any JSON object is accepted as a status, but valid JSON of another kind is an error.
  gw_.transfer_status = "[1,2]";
  EXPECT_EQ(t().GetSingleTransferStatusREST(ctx(), token(), "1").message(),
            "json: cannot unmarshal array into value of type object");
}

// The first order fills the optional members except the charge details. The second leaves out the
// external ID, document number, credit account, currency of the debit account and description, to
// show that unset members vanish from the body instead of going out as empty strings, zeros or
// null.
std::vector<BISSingleTransferOrderREST> sampleOrders() {
  BISSingleTransferOrderREST within;
  within.TransferType = "TransferWithinBank";
  within.TransferExternalID = "12345";
  within.DocumentNumber = 10001;
  within.Position = 1;
  within.DebitAccount = {"GE29TB7777777777777777", "GEL"};
  within.CreditAccount = BISSingleTransferAccountREST{"GE29TB9999999999999999", "GEL"};
  within.Amount = {3.45, "GEL"};
  within.Description = "Transfer Within Bank";
  BISSingleTransferOrderREST bare;
  bare.TransferType = "TransferToOtherBankForeignCurrency";
  bare.Position = 2;
  bare.DebitAccount = {"GE29TB7777777777777777", ""};
  bare.Amount = {85000, "EUR"};
  bare.ChargeDetails = "SHA";
  return {within, bare};
}

TEST_F(RestOperationsTest, TransferImportIsSignedAndA207IsSuccess) {
  // Status 207 reports a result per order: one transfer succeeds and one fails, yet the call
  // itself is a success. Callers have to look at Failed as well as ok().
  auto r = t().ImportSingleTransfersREST(ctx(), token(), sampleOrders());
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(r->StatusCode, 207);
  ASSERT_EQ(r->Succeeded.size(), 1u);
  EXPECT_EQ(r->Succeeded[0].TransferID, 880011);
  ASSERT_EQ(r->Failed.size(), 1u);
  EXPECT_EQ(r->Failed[0].Code, "E-IBAN");

  auto req = gw_.Last();
  EXPECT_EQ(req.method, "POST");
  EXPECT_EQ(req.target, "/bab/v1/transfers/single");
  // The text is compared exactly, member order included. The digest is taken over these bytes, so
  // the body must not be serialised again after signing.
  EXPECT_EQ(req.body,
            R"({"singleTransferOrders":[{"transferType":"TransferWithinBank","transferExternalId":"12345",)"
            R"("documentNumber":10001,"position":1,"debitAccount":{"accountNumber":"GE29TB7777777777777777",)"
            R"("accountCurrencyCode":"GEL"},"creditAccount":{"accountNumber":"GE29TB9999999999999999",)"
            R"("accountCurrencyCode":"GEL"},"amount":{"amount":3.45,"currency":"GEL"},)"
            R"("description":"Transfer Within Bank"},{"transferType":"TransferToOtherBankForeignCurrency",)"
            R"("position":2,"debitAccount":{"accountNumber":"GE29TB7777777777777777"},)"
            R"("amount":{"amount":85000,"currency":"EUR"},"chargeDetails":"SHA"}]})");
  EXPECT_EQ(req.Header("Content-Type"), "application/json");
  EXPECT_EQ(req.Header("Authorization"), "Bearer gw-token-1");
  EXPECT_EQ(req.Header("apikey"), "app-key-7");

  // The gateway can check the signature: digest of the body as received,
  // the request ID, and an RS256 signature by the vault's key under the
  // client ID as key identifier.
  const std::string request_id = req.Header("X-Request-ID");
  EXPECT_EQ(request_id.rfind("VEL-REQ-", 0), 0u) << request_id;
  EXPECT_EQ(req.Header("Digest"), m2m::ComputeRFC3230Digest(req.body));
  const std::string jws = req.Header("x-jws-signature");
  // The first part of the JWS is its header, base64url-encoded JSON. It supplies the key
  // identifier and the signing time.
  auto header = json::Parse(m2m::testing::Base64URLDecode(m2m::testing::SplitJWS(jws)[0]));
  ASSERT_TRUE(header.ok());
  EXPECT_EQ((*header)["kid"], "app-key-7");
  // The signing time must be taken from the header, because it is part of what the verification
  // rebuilds, along with the digest and the request ID.
  EXPECT_TRUE(m2m::testing::VerifyDetachedJWS(m2m::GetVault().PublicKeyPEM(), jws, req.Header("Digest"), request_id,
                                              (*header)["sigT"].get<std::string>()));
}

TEST_F(RestOperationsTest, TransferImportKeepsWhatDecodesAndFailsOnlyOnErrorStatus) {
  struct Case {
    int status;
    std::string body;
    size_t succeeded;
    std::string error;
  };
  // A success status stands even if the body is not JSON; both lists are then empty. In the second
  // case the body's 999 loses to the HTTP status 200, and the malformed "failed" member does not
  // cost the one good entry in "succeeded". For 422 the body becomes the error text, trimmed at
  // both ends.
  const std::vector<Case> cases = {
      {207, "<html>multi-status</html>", 0, ""},
      {200, R"({"status_code":999,"succeeded":[{"position":1,"transferId":5}],"failed":"oops"})", 1, ""},
      {422, " rejected: duplicate transferExternalId \n", 0,
       "REST import transfers HTTP 422: rejected: duplicate transferExternalId"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.body);
    gw_.import_status = tc.status;
    gw_.import_body = tc.body;
    auto r = t().ImportSingleTransfersREST(ctx(), token(), sampleOrders());
    if (!tc.error.empty()) {
      EXPECT_EQ(r.message(), tc.error);
      // A failed call has no value, so the checks below must not dereference it.
      continue;
    }
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(r->StatusCode, tc.status);
    EXPECT_EQ(r->Succeeded.size(), tc.succeeded);
    EXPECT_TRUE(r->Failed.empty());
  }
}

TEST_F(RestOperationsTest, ErrorsCarryTheOperationStatusAndTrimmedBody) {
  Config c;
  c.BaseURL = gw_.base();
  // This local object hides the fixture's t() for the rest of the test. Its Config has no API key.
  Transport t = NewTransport(c);
  const std::string bad = "expired-token";  // the gateway answers 401 {"error":"invalid_token"}
  EXPECT_EQ(t.GetAccountMovementsREST(ctx(), bad, {}).message(), R"(REST movements HTTP 401: {"error":"invalid_token"})");
  EXPECT_EQ(t.GetAccountBalanceREST(ctx(), bad, "A", "GEL").message(),
            R"(REST balance HTTP 401: {"error":"invalid_token"})");
  EXPECT_EQ(t.GetAccountStatementREST(ctx(), bad, "A", "GEL", "", "").message(),
            R"(REST statement HTTP 401: {"error":"invalid_token"})");
  EXPECT_EQ(t.GetSingleTransferStatusREST(ctx(), bad, "1").message(),
            R"(REST transfer status HTTP 401: {"error":"invalid_token"})");
  // The token is good here, so the gateway gets as far as looking for the EUR balance, which SetUp
  // never added.
  EXPECT_EQ(t.GetAccountBalanceREST(ctx(), token(), "A", "EUR").message(), "REST balance HTTP 404: no such balance");

  // A transport failure comes back unchanged, without the operation's prefix.
  c.BaseURL = "http://127.0.0.1:" + std::to_string(testing::UnusedLoopbackPort());
  // Nothing listens on that port, so no HTTP status exists to report. Only the start of the
  // message is compared, as the reason after it comes from the system.
  auto down = NewTransport(c).GetAccountMovementsREST(ctx(), token(), {});
  EXPECT_EQ(down.message().rfind("Get \"" + c.BaseURL + "/bab/v1/accounts/movements\": ", 0), 0u) << down.message();
}

}  // namespace
}  // namespace vel::bank
