// Without the DBI namespace setting neither bank SOAP document is written:
// binding myg to "" would make it unreadable to every XML parser.
#include <gtest/gtest.h>

#include "fixtures/sample_payments.h"
#include "fixtures/test_settings.h"
#include "xmlbuilder/tbc_soap.h"

namespace vel::xmlbuilder {
namespace {

class NoDBINamespace : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    testing::InstallTestSettings();
    auto s = *support::CurrentSettings();
    s.Set(support::setting::kBankDBINamespace, GetParam());
    support::InstallSettings(std::move(s));
  }
  void TearDown() override { testing::InstallTestSettings(); }
};

TEST_P(NoDBINamespace, NoDocumentIsBuilt) {
  EXPECT_EQ(CheckDBINamespace().message(), kDBINamespaceMissing);
  for (const char* code : fixtures::kSamplePaymentCodes) {
    auto p = fixtures::SamplePayment(code);
    EXPECT_EQ(BuildTBCImportPaymentOrderSOAP(&*p, "", "", ""), "") << code;
  }
  domain::MovementFilter f;
  f.PeriodFrom = "2026-10-01";
  f.PeriodTo = "2026-10-31";
  auto query = BuildTBCGetAccountMovementsSOAP("", "", "", f);
  EXPECT_EQ(query.message(), kDBINamespaceMissing);
  // The filter's own error still comes first.
  f.MovementID = "1";
  f.AccountNumber = "GE43TB7894512300000001";
  EXPECT_NE(BuildTBCGetAccountMovementsSOAP("", "", "", f).message(), kDBINamespaceMissing);
}

INSTANTIATE_TEST_SUITE_P(EmptyOrBlank, NoDBINamespace, ::testing::Values("", " \t"));

}  // namespace
}  // namespace vel::xmlbuilder
