/*
 * Pins the JSON form of payments, agents, account movements and balances: which keys are written
 * even when empty, which are left out, and what reading accepts. The tests marshal a struct and
 * compare or search the text, so key spelling and spacing are part of the contract. Reading fills
 * an existing object and leaves members alone when their key is absent, which several tests use by
 * reading into the same object repeatedly.
 */
#include <gtest/gtest.h>

#include "domain/account.h"
#include "domain/model.h"

namespace vel::domain {
namespace {

TEST(PaymentInstructionJSON, EmptyInstructionKeysAndOmits) {
  PaymentInstruction p;
  const std::string text = json::Marshal(p);
  // An empty findings list is written as null, while an empty truncations list drops its key
  // altogether, as the loop below checks.
  EXPECT_NE(text.find(R"("findings":null)"), std::string::npos);
  EXPECT_NE(text.find(R"("created_at":"0001-01-01T00:00:00Z")"), std::string::npos);
  EXPECT_NE(text.find(R"("amount":{"minor":0,"currency":""})"), std::string::npos);
  for (const char* absent : {"truncations", "decision_trail", "ultimate_debtor", "intermediary_agent", "dlt_lock_id",
                             "dlt_asset_ref"}) {
    // The quotes around the name make the search match a whole key, not a piece of a longer one.
    EXPECT_EQ(text.find(std::string("\"") + absent + "\""), std::string::npos) << absent;
  }
  // Keys in declaration order.
  EXPECT_LT(text.find("\"message_id\""), text.find("\"uetr\""));
  EXPECT_LT(text.find("\"tbc_order_type\""), text.find("\"as_received\""));
  EXPECT_LT(text.find("\"findings\""), text.find("\"summary\""));
}

TEST(PaymentInstructionJSON, AgentWithEmptyAddressKeepsAlwaysWrittenKeys) {
  FinancialAgent a;
  // The address object appears even when blank, with five fixed keys. Its adr_lines member, used
  // in the full payment below, is left out when empty.
  EXPECT_EQ(json::Marshal(a), R"({"bic":"","name":"","address":{"street_name":"","building":"","post_code":"",)"
                              R"("town_name":"","country":""}})");
}

TEST(PaymentInstructionJSON, CreatedAtMustBeRFC3339) {
  PaymentInstruction p;
  // A key that is present must hold a valid timestamp, so an empty string is an error. Only a
  // missing key leaves the zero time, which is then written as year 1.
  EXPECT_FALSE(json::Unmarshal(R"({"created_at":""})", p).ok());
  EXPECT_FALSE(json::Unmarshal(R"({"created_at":"yesterday"})", p).ok());
  PaymentInstruction q;
  ASSERT_TRUE(json::Unmarshal(R"({"message_id":"M1"})", q).ok());
  EXPECT_TRUE(q.CreatedAt.IsZero());
  EXPECT_NE(json::Marshal(q).find(R"("created_at":"0001-01-01T00:00:00Z")"), std::string::npos);
}

TEST(PaymentInstructionJSON, RoundTripOfAFullPayment) {
  const std::string text =
      R"({"message_id":"MSG-1","document_number":42,"created_at":"2026-03-15T09:30:07.123+04:00","rail":"SWIFT",)"
      R"("amount":{"minor":1250075,"currency":"USD"},"debtor":{"name":"შპს ალფა","account":"GE29NB0000000101904917",)"
      R"("is_iban":true,"address":{"street_name":"Rustaveli Ave","town_name":"Tbilisi","country":"GE",)"
      R"("adr_lines":["line 1"]}},"ultimate_debtor":{"name":"U","tax_id":"01001011234"},)"
      R"("intermediary_agent":{"bic":"CITIUS33","name":"Citibank"},)"
      R"("findings":[{"rule_id":"GE.PMPG.FIELD_TRUNCATED","severity":"WARN","field_path":"Debtor.Name",)"
      R"("message":"m","suggestion":{"field_path":"Debtor.Name","proposed_val":"v","reason":"r",)"
      R"("updates":{"b":"2","a":"1"}}}],"truncations":[{"field_path":"x","original":"o","kept":"k",)"
      R"("original_len":80,"limit":70}]})";
  PaymentInstruction p;
  ASSERT_TRUE(json::Unmarshal(text, p).ok());
  EXPECT_EQ(p.DocumentNumber, 42);
  EXPECT_EQ(p.Amount.Minor, 1250075);
  ASSERT_TRUE(p.UltimateDebtor.has_value());
  ASSERT_TRUE(p.IntermediaryAgt.has_value());
  ASSERT_EQ(p.Findings.size(), 1u);
  ASSERT_TRUE(p.Findings[0].Suggestion.has_value());
  EXPECT_EQ(p.Findings[0].Suggestion->Updates.at("a"), "1");
  PaymentInstruction again;
  // Compares two outputs rather than output and input, because the writer adds keys the input
  // lacks: the intermediary agent above has no address, yet one is written for it.
  ASSERT_TRUE(json::Unmarshal(json::Marshal(p), again).ok());
  EXPECT_EQ(json::Marshal(again), json::Marshal(p));
  // The input lists b before a; the map writes its keys in ascending order.
  EXPECT_NE(json::Marshal(p).find(R"("updates":{"a":"1","b":"2"})"), std::string::npos);
}

TEST(PostalAddress, IsStructured) {
  PostalAddress a;
  a.TownName = "Tbilisi";
  // A town alone is not enough: the country must be there too, and the three-letter GEO does not
  // count where GE does.
  a.Country = "GEO";
  EXPECT_FALSE(a.IsStructured());
  a.Country = "GE";
  EXPECT_TRUE(a.IsStructured());
  a.TownName = "";
  EXPECT_FALSE(a.IsStructured());
}

TEST(MovementAmount, ReadsTwoShapes) {
  AccountMovement m;
  m.Amount.Currency = "EUR";
  // A bare number replaces only the amount, so the EUR set beforehand survives. The object form
  // below replaces the currency as well.
  ASSERT_TRUE(json::Unmarshal(R"({"amount":125.5})", m).ok());
  EXPECT_EQ(m.Amount.Amount, 125.5);
  EXPECT_EQ(m.Amount.Currency, "EUR");
  ASSERT_TRUE(json::Unmarshal(R"({"amount":{"amount":125.5,"currency":"GEL"}})", m).ok());
  EXPECT_EQ(m.Amount.Currency, "GEL");
  EXPECT_FALSE(json::Unmarshal(R"({"amount":"125.5"})", m).ok());
  // Reading a bare number also creates the optional value when it was unset.
  ASSERT_TRUE(json::Unmarshal(R"({"amountInGel":7})", m).ok());
  ASSERT_TRUE(m.AmountInGel.has_value());
  EXPECT_EQ(m.AmountInGel->Amount, 7);
  // The amount is still 125.5 GEL: neither the refused string nor the input without an amount key
  // disturbed it.
  EXPECT_NE(json::Marshal(m).find(R"("amount":{"amount":125.5,"currency":"GEL"})"), std::string::npos);
}

TEST(AccountMovement, KeysLabelsAndStatus) {
  AccountMovement m;
  m.SenderCorrespondent = "S";
  m.ReceiverCorrespondent = "R";
  m.IntermediaryBankBIC = "I";
  const std::string text = json::Marshal(m);
  EXPECT_NE(text.find(R"("senderCorrespondentBankName":"S")"), std::string::npos);
  EXPECT_NE(text.find(R"("receiverCorrespondentBankName":"R")"), std::string::npos);
  EXPECT_NE(text.find(R"("intermediaryBankCode":"I")"), std::string::npos);
  EXPECT_EQ(text.find("exchangeRate"), std::string::npos);
  EXPECT_EQ(m.DirectionLabel(), "DEBIT (0)");
  m.DebitCredit = 1;
  EXPECT_EQ(m.DirectionLabel(), "CREDIT (1)");
  m.StatusCode = 3;
  EXPECT_TRUE(m.IsAuthorized());
  EXPECT_EQ(MovementStatusLabels().at(3), "Authorized (3)");
  // Not every status code has a label, so a lookup with at can throw for a code such as 10.
  EXPECT_EQ(MovementStatusLabels().count(10), 0u);
  EXPECT_EQ(MovementStatusLabels().size(), 15u);
}

TEST(AccountBalance, AbsentIsNotZero) {
  AccountBalance b;
  EXPECT_EQ(json::Marshal(b), R"({"currentBalance":0,"availableBalance":0})");
  // Storing 0.0 makes the optional present, so the key is written with 0. Unset means the value is
  // unknown and gives no key.
  b.BlockedAmount = 0.0;
  EXPECT_EQ(json::Marshal(b), R"({"currentBalance":0,"availableBalance":0,"blockedAmount":0})");
}

}  // namespace
}  // namespace vel::domain
