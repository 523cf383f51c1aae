// Officers act by name with keys of their own (the terminal's submission key
// books messages and nothing else), the audit says who acted and why, a
// held payment can be returned to review, and a release from the four-eyes
// amount on needs a second, different officer.
#include <gtest/gtest.h>

#include "book/four_eyes.h"
#include "officer/officer_fixture.h"
#include "server/officer_roster.h"

namespace vel {
namespace {

using testing::kFirstOfficer;
using testing::kFirstOfficerKey;
using testing::kSecondOfficer;
using testing::kSecondOfficerKey;
using testing::Pain001Of;

// Runs each test of the class on both kinds of book, with a fresh book and service every time. The
// base SetUp asks for the four-eyes setting while it starts the service, so the override below is
// in force before the first request.
class OfficersTest : public testing::OfficerServiceOnEachBookTest {
 protected:
  // USD from 10,000 (the sample USD payment is 25,000.50); GEL not listed.
  std::string FourEyesSetting() const override { return "usd=10000.00, EUR=5000"; }

  // Posts under the fixture's default key, the submission key, because an officer's key is refused
  // for booking. The returned id is the one the action and payment paths take.
  std::string Booked(const domain::PaymentInstruction& p, const std::string& msg_id) {
    json::Node r = Answer(Submit(Pain001Of(p, msg_id)), 200);
    return r["ID"];
  }
  // The newest audit entries, newest first.
  json::Node Entries(int limit) { return Answer(Get("/api/audit?limit=" + std::to_string(limit)), 200)["entries"]; }
};

TEST_P(OfficersTest, ActionsNeedAnOfficersKeyAndTheConsoleLearnsWhoSignedIn) {
  const std::string id = Booked(testing::DomesticGELPayment(), "MSG-KEYS");
  json::Node who = Answer(Get("/api/officer", {{"X-VEL-Key", kSecondOfficerKey}}), 200);
  EXPECT_EQ(who["ok"], true);
  EXPECT_EQ(who["name"], kSecondOfficer);
  // The submission key, a near miss of the first officer's key (a zero for the last letter) and no
  // key at all, for which the header is left out, must be refused alike.
  for (const std::string& key : {std::string(testing::kOfficerKey), std::string("k3y-nin0"), std::string()}) {
    SCOPED_TRACE("key \"" + key + "\"");
    httplib::Headers h;
    if (!key.empty()) h.emplace("X-VEL-Key", key);
    json::Node refused = Answer(Get("/api/officer", h), 401);
    EXPECT_EQ(refused["ok"], false);
    // The terminal's submission key releases nothing.
    json::Node r = Answer(Act(id, "release", "", key), 401);
    EXPECT_NE(r["error"].get<std::string>().find("an officer's key is needed for this action"), std::string::npos)
        << r["error"];
  }
  // An officer's key books no message.
  Answer(Submit(Pain001Of(testing::ForeignUSDPayment(), "MSG-BY-OFFICER"), kFirstOfficerKey), 401);
  // The refused releases left the payment where it was, and the refused submission added none, so
  // the list still holds one.
  EXPECT_EQ(Answer(Get("/api/payments/" + id), 200)["Book"], "Ready");
  EXPECT_EQ(Answer(Get("/api/payments"), 200).size(), 1u);

  // Settings are swapped under the running service, so the officers are read again without a
  // restart. With none configured the answer is 503 naming the setting, even for a key that was
  // valid a moment ago.
  testing::InstallOfficerSettings(testing::kOfficerKey, "");
  json::Node none = Answer(Act(id, "release"), 503);
  EXPECT_NE(none["error"].get<std::string>().find("officer.officers"), std::string::npos) << none["error"];
}

TEST_P(OfficersTest, TheAuditSaysWhoActedAndWhyAndAHoldCanBeReviewed) {
  const std::string id = Booked(testing::DomesticGELPayment(), "MSG-WHO");
  Answer(Act(id, "hold", R"({"note": "Invoice amount to be confirmed"})", kFirstOfficerKey), 200);
  json::Node refused = Answer(Act(id, "release", "", kSecondOfficerKey), 409);
  EXPECT_NE(refused["error"].get<std::string>().find("on hold"), std::string::npos);

  json::Node reviewed = Answer(Act(id, "review", R"({"note": "Client confirmed by phone"})", kSecondOfficerKey), 200);
  EXPECT_EQ(reviewed["Book"], "Ready");
  EXPECT_EQ(reviewed["txSts"], "ACWC");
  json::Node again = Answer(Act(id, "review", "", kSecondOfficerKey), 409);
  EXPECT_NE(again["error"].get<std::string>().find("is not on hold"), std::string::npos) << again["error"];
  Answer(Act(id, "release", R"({"note": "as agreed"})", kFirstOfficerKey), 200);

  // Six entries are the whole life of the payment: two from booking, three officer actions and the
  // fee the release books. The two requests answered 409 must not show among them.
  json::Node entries = Entries(6);
  struct Want {
    const char* action;
    std::string officer;
    const char* note;
  };
  // newest first: fee, release, review, hold, booking, message
  const std::vector<Want> want = {
      {"BOOK_CHARGE", "", ""},
      {"RELEASE", kFirstOfficer, "as agreed"},
      {"REVIEW", kSecondOfficer, "Client confirmed by phone"},
      {"HOLD", kFirstOfficer, "Invoice amount to be confirmed"},
      {"BOOK", "", ""},
      {"RECEIVE_MESSAGE", "", ""},
  };
  ASSERT_EQ(entries.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].action);
    EXPECT_EQ(entries[i]["action"], want[i].action);
    EXPECT_EQ(entries[i]["officer"], want[i].officer);
    EXPECT_EQ(entries[i]["note"], want[i].note);
    // The oldest entry fetched has no older neighbour in this list to compare with.
    if (i + 1 < want.size()) {
      EXPECT_EQ(entries[i]["prev_hash"], entries[i + 1]["entry_hash"]);
    }
  }
  EXPECT_EQ(Answer(Get("/api/audit?full=1"), 200)["valid"], true);
}

TEST_P(OfficersTest, AReleaseFromTheFourEyesAmountNeedsASecondDifferentOfficer) {
  const std::string large = Booked(testing::ForeignUSDPayment(), "MSG-LARGE");
  const std::string small = Booked(testing::DomesticGELPayment(), "MSG-SMALL");
  json::Node listed = Answer(Get("/api/payments/" + large), 200);
  EXPECT_EQ(listed["approvals_needed"], 2);
  EXPECT_FALSE(listed.contains("approvals"));
  EXPECT_FALSE(Answer(Get("/api/payments/" + small), 200).contains("approvals_needed"));

  // 202 means the approval was recorded but nothing was sent: the payment is still Ready.
  json::Node first = Answer(Act(large, "release", "", kFirstOfficerKey), 202);
  EXPECT_EQ(first["ok"], true);
  EXPECT_EQ(first["Book"], "Ready");
  EXPECT_EQ(first["approvals"]["given"], 1);
  EXPECT_EQ(first["approvals"]["needed"], 2);
  EXPECT_EQ(first["approvals"]["by"], json::Node::array({kFirstOfficer}));
  EXPECT_TRUE(first.contains("checkpoint"));
  json::Node pending = Answer(Get("/api/payments?book=Ready"), 200);
  ASSERT_EQ(pending.size(), 2u);
  // The large payment was booked first, so finding it at index 1 shows that the list runs newest
  // first.
  EXPECT_EQ(pending[1]["approvals"], json::Node::array({kFirstOfficer}));

  json::Node same = Answer(Act(large, "release", "", kFirstOfficerKey), 409);
  EXPECT_EQ(same["error"], "a second, different officer must approve this release");

  // A hold in between starts the approvals again.
  Answer(Act(large, "hold", R"({"note": "check the correspondent"})", kSecondOfficerKey), 200);
  Answer(Act(large, "review", "", kSecondOfficerKey), 200);
  EXPECT_FALSE(Answer(Get("/api/payments/" + large), 200).contains("approvals"));
  // The first officer may approve again because the hold wiped the earlier approval; had it been
  // kept, this would be 409 like the repeat above.
  Answer(Act(large, "release", "", kFirstOfficerKey), 202);

  json::Node released = Answer(Act(large, "release", "", kSecondOfficerKey), 200);
  EXPECT_EQ(released["Book"], "Sent");
  EXPECT_EQ(released["approvals"], json::Node::array({kFirstOfficer, kSecondOfficer}));
  EXPECT_EQ(Answer(Get("/api/charges"), 200)["messages"].size(), 1u);
  // The newest entry is the fee booked after the release, so the officers' entries start at index
  // 1.
  json::Node entries = Entries(3);
  EXPECT_EQ(entries[1]["action"], "RELEASE");
  EXPECT_EQ(entries[1]["officer"], kSecondOfficer);
  EXPECT_EQ(entries[2]["action"], "APPROVE_RELEASE");
  EXPECT_EQ(entries[2]["officer"], kFirstOfficer);

  // Below the amount, or in a currency not listed, one officer releases.
  EXPECT_EQ(Answer(Act(small, "release", "", kFirstOfficerKey), 200)["Book"], "Sent");
}

TEST(OfficerSettingsTest, OfficersAndFourEyesReadAsWrittenAndNeverEchoAKey) {
  // Entries split at semicolons and blank ones are skipped; the first colon ends the name, so the
  // key k:1 keeps its own colon.
  auto officers = officer::ParseOfficers(" Nino Beridze : k:1 ; ;Giorgi:k2;");
  ASSERT_TRUE(officers.ok()) << officers.message();
  ASSERT_EQ(officers->size(), 2u);
  EXPECT_EQ((*officers)[0].Name, "Nino Beridze");
  EXPECT_EQ((*officers)[0].Key, "k:1");
  EXPECT_EQ(officer::OfficerOfKey(*officers, "k2"), "Giorgi");
  // A key must match whole: k begins both keys and still names nobody.
  EXPECT_EQ(officer::OfficerOfKey(*officers, "k"), std::nullopt);
  // In order: no colon, an empty key, an empty name, one name twice, and one key shared by two
  // officers, which would leave no way to tell who acted.
  for (const char* bad : {"Nino", "Nino:", ":s3cret", "Nino:s3cret;Nino:other", "Nino:s3cret;Giorgi:s3cret"}) {
    auto r = officer::ParseOfficers(bad);
    ASSERT_FALSE(r.ok()) << bad;
    EXPECT_NE(r.message().find("officer.officers"), std::string::npos) << r.message();
    EXPECT_EQ(r.message().find("s3cret"), std::string::npos) << r.message();
  }

  auto rules = officer::ParseFourEyes("EUR=10000.00, gel = 50000");
  ASSERT_TRUE(rules.ok()) << rules.message();
  struct Case {
    int64_t minor;
    const char* ccy;
    bool needs;
  };
  // Amounts are in minor units and the limit itself counts: 1000000 is EUR 10,000.00 and needs a
  // second officer, 999999 is 9,999.99 and does not. USD has no rule here, so even a large amount
  // needs one officer.
  for (const Case& c : {Case{1000000, "EUR", true}, Case{999999, "EUR", false}, Case{5000000, "GEL", true},
                        Case{99999999, "USD", false}}) {
    EXPECT_EQ(officer::NeedsSecondOfficer(*rules, {c.minor, c.ccy, ""}), c.needs) << c.minor << " " << c.ccy;
  }
  EXPECT_TRUE(officer::ParseFourEyes("").ok());
  // In order: no amount, not a number, a third decimal, a four-letter currency, a currency listed
  // twice, and no currency.
  for (const char* bad : {"EUR", "EUR=ten", "EUR=1.001", "EURO=1", "EUR=1, EUR=2", "=5"}) {
    auto r = officer::ParseFourEyes(bad);
    ASSERT_FALSE(r.ok()) << bad;
    EXPECT_NE(r.message().find("officer.four_eyes_min"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(OnEachBook, OfficersTest, ::testing::ValuesIn(testing::kEachBook), testing::BookKindName);

}  // namespace
}  // namespace vel
