#include "m2m/http_signing.h"

#include <gtest/gtest.h>

#include "m2m/jws_verify.h"
#include "m2m/vault.h"

namespace vel::m2m {
namespace {

std::string sigT(const std::string& jws) {
  auto header = json::Parse(testing::Base64URLDecode(testing::SplitJWS(jws)[0]));
  return (*header)["sigT"].get<std::string>();
}

TEST(SignHTTPRequestJWS, KeepsTheCallersRequestIDAndSignsIt) {
  HTTPHeaders h;
  h.Set("x-request-id", "REQ-FROM-CALLER");
  h.Set("digest", "SHA-256=stale");
  h.Set("Content-Type", "application/json");
  const std::string body = R"({"amount":10})";
  SignHTTPRequestJWS(&h, body, "");

  EXPECT_EQ(h.Get("X-Request-ID"), "REQ-FROM-CALLER");
  EXPECT_EQ(h.Get("Digest"), ComputeRFC3230Digest(body));
  ASSERT_EQ(h.Items().size(), 4u) << "the stale digest is replaced, not doubled";
  EXPECT_EQ(h.Get("Date"), "");
  std::string jws = h.Get("X-JWS-Signature");
  auto header = testing::Base64URLDecode(testing::SplitJWS(jws)[0]);
  EXPECT_NE(header.find(R"("kid":"F7J-AVB-VMMGVCT-76")"), std::string::npos) << header;
  EXPECT_TRUE(testing::VerifyDetachedJWS(GetVault().PublicKeyPEM(), jws, h.Get("Digest"), "REQ-FROM-CALLER",
                                         sigT(jws)));
}

TEST(SignHTTPRequestJWS, GivesARequestIDWhenThereIsNone) {
  HTTPHeaders h;
  SignHTTPRequestJWS(&h, "", "KID-X");
  std::string id = h.Get("X-Request-ID");
  ASSERT_EQ(id.rfind("VEL-REQ-", 0), 0u) << id;
  EXPECT_GE(id.size(), 8u + 19u);  // Unix nanoseconds have 19 digits today
  EXPECT_EQ(id.find_first_not_of("0123456789", 8), std::string::npos) << id;
  std::string jws = h.Get("x-jws-signature");
  EXPECT_NE(testing::Base64URLDecode(testing::SplitJWS(jws)[0]).find(R"("kid":"KID-X")"), std::string::npos);
  EXPECT_TRUE(testing::VerifyDetachedJWS(GetVault().PublicKeyPEM(), jws, h.Get("Digest"), id, sigT(jws)));

  SignHTTPRequestJWS(nullptr, "", "");  // an absent request is left alone
}

}  // namespace
}  // namespace vel::m2m
