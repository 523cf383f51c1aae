// The eleven sample payments after validation, as the pipeline renders them:
// every message must be well-formed, and every pain.001 and invoice must pass
// its schema.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/sample_payments.h"
#include "fixtures/test_settings.h"
#include "phases/ubl_invoice.h"
#include "support/timestamp.h"
#include "validator/engine.h"
#include "xml_check.h"
#include "xmlbuilder/pain001.h"
#include "xmlbuilder/tbc_soap.h"

namespace vel::xmlbuilder {
namespace {

TEST(SamplePaymentMessages, ValidatedSamplesRenderValidDocuments) {
  testing::InstallTestSettings();
  for (const char* code : fixtures::kSamplePaymentCodes) {
    SCOPED_TRACE(code);
    auto p = fixtures::SamplePayment(code);
    ASSERT_TRUE(p);
    validator::ProcessAndValidate(&*p);
    // The identifiers and dates the pipeline stamps before rendering.
    p->MessageID = std::string("MSG-") + code;
    p->InstructionID = std::string("INSTR-") + code;
    p->ExecutionDate = "2026-12-16";
    p->CreatedAt = *support::ParseRFC3339("2026-12-15T10:30:00Z");

    const std::string pain = BuildPain001V09(&*p);
    EXPECT_EQ(testing::XSDValidationError(testing::kPain001Schema, pain), "");
    const std::string invoice = phases::BuildVovizaznUBLInvoiceFromPayment(&*p);
    EXPECT_EQ(testing::XSDValidationError(testing::kUBLInvoiceSchema, invoice), "");
    const std::string order = BuildTBCImportPaymentOrderSOAP(&*p, "", "", "");
    EXPECT_EQ(testing::XMLWellFormedError(order), "");
  }
}

}  // namespace
}  // namespace vel::xmlbuilder
