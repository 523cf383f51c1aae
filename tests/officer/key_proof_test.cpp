// The key proof: the service shows it holds the submission key by an HMAC of
// the caller's nonce, without the key itself and without being asked for it.
#include <gtest/gtest.h>

#include "officer/officer_fixture.h"
#include "support/key_proof.h"

namespace vel {
namespace {

class KeyProofTest : public testing::OfficerServiceTest {
 protected:
  httplib::Result Prove(const std::string& body) const {
    return Client().Post("/api/key-proof", body, "application/json");
  }
};

TEST_F(KeyProofTest, AnswersTheHMACOfTheNonceUnderTheKey) {
  const std::string nonce = support::NewKeyProofNonce();
  auto r = Prove(R"({"nonce":")" + nonce + R"("})");
  json::Node a = Answer(r, 200);
  EXPECT_EQ(a["proof"], support::KeyProof(testing::kOfficerKey, nonce));
  EXPECT_NE(a["proof"], support::KeyProof("another key", nonce));
  EXPECT_EQ(r->body.find(testing::kOfficerKey), std::string::npos);
}

TEST_F(KeyProofTest, RefusesWhatIsNoNonceAndSaysWhenNoKeyIsSet) {
  for (const char* body : {R"({"nonce":"short"})", R"({"nonce":"zz00zz00zz00zz00zz"})", R"({})", "{"}) {
    SCOPED_TRACE(body);
    Answer(Prove(body), 400);
  }
  testing::InstallOfficerSettings("");
  EXPECT_EQ(Answer(Prove(R"({"nonce":"00112233445566778899aabbccddeeff"})"), 503)["error"],
            "officer key not configured: set officer.api_key");
}

}  // namespace
}  // namespace vel
