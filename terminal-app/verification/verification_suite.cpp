/*
 * Takes one fixed payment through validation and message building, runs the live sandbox exercise,
 * and saves four files. The same payment object is passed along: validation works on it first, and
 * the report lines and both XML messages are then made from it. The bank run is independent of
 * that payment and uses only the configured settings and a movement filter. Report collects each
 * line as it is printed, so its text is complete only once the last line has been added, just
 * before saving.
 */
#include "verification/verification_suite.h"

#include <chrono>
#include <iostream>
#include <optional>
#include <string>

#include "client/downloads.h"
#include "client/tbc_connector.h"
#include "domain/model.h"
#include "domain/money.h"
#include "support/goformat.h"
#include "support/settings.h"
#include "support/timestamp.h"
#include "validator/engine.h"
#include "xmlbuilder/pain001.h"
#include "xmlbuilder/tbc_soap.h"

namespace vel::app {

namespace {

// One budget for the whole bank run: it is turned into a single absolute deadline when the run
// starts, not renewed for each call.
constexpr auto kBankDeadline = std::chrono::seconds(25);
constexpr const char* kSuiteMovementTimestamp = "2026-06-01T00:00:00.000";

constexpr const char* kReportFile = "VEL-TIRA-VOVIZAZ-Core-Report.txt";
constexpr const char* kPain001File = "VEL-TIRA-VOVIZAZ-pain001.xml";
constexpr const char* kSOAPFile = "VEL-TIRA-VOVIZAZ-TBC-SOAP.xml";
constexpr const char* kSandboxFile = "VEL-TIRA-VOVIZAZ-Live-Sandbox.json";

// Every line goes to standard output and into the saved report.
class Report {
 public:
  void Line(const std::string& text) {
    std::cout << text << "\n";
    text_ += text + "\n";
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// Scenario 1: a Tbilisi company pays a Munich supplier in EUR over SWIFT.
domain::PaymentInstruction crossBorderPayment() {
  domain::PaymentInstruction p;
  p.MessageID = "VEL-GE-20261015-DE01";
  p.EndToEndID = "E2E-DE-2026-001";
  p.Amount = domain::NewMoneyFromFloat("EUR", 18500);
  p.ExecutionDate = "2026-10-15";
  p.Rail = "SWIFT";
  p.ChargeBearer = "SHAR";

  // Combines Georgian script with an ampersand, which XML text can carry only in escaped form, so
  // the name exercises both the Latin conversion and the message builders.
  p.Debtor.Name = "შპს ვეფხვი & პარტნიორები";
  p.Debtor.TaxID = "405123456";
  p.Debtor.Account = "GE61TB7777777777777777";
  p.Debtor.Address.Country = "GE";
  p.Debtor.Address.TownName = "თბილისი";
  p.Debtor.Address.StreetName = "ჭავჭავაძის გამზირი";
  // Holds floor and office as well as the house number, so this field is longer than a plain
  // building number such as the creditor's "12".
  p.Debtor.Address.Building = "37ა, მე-4 სართული, ოფისი 12";
  p.Debtor.Address.PostCode = "0179";

  p.Creditor.Name = "Isartal Maschinenbau GmbH";
  p.Creditor.TaxID = "DE298765431";
  p.Creditor.Account = "DE89370400440532013000";
  p.Creditor.Address.Country = "DE";
  p.Creditor.Address.TownName = "Muenchen";
  p.Creditor.Address.StreetName = "Otto-Hahn-Strasse";
  p.Creditor.Address.Building = "12";
  p.Creditor.Address.PostCode = "81739";

  p.CreditorAgent.BIC = "COBADEFFXXX";
  p.CreditorAgent.Name = "Commerzbank AG";
  p.RawRemittance = "ინვოისი #INV-2026-884 სამრეწველო აღჭურვილობისთვის, ს/კ 405123456, ხელშეკრულება 14/09";
  return p;
}

// The terminal's configured bank settings; the application key doubles as
// the OAuth client, the application secret as WS-Security password and
// OAuth secret.
bank::Config configuredBank() {
  namespace setting = support::setting;
  bank::Config cfg;
  cfg.BaseURL = support::GetSetting(setting::kBankSandboxBaseURL);
  cfg.APIKey = support::GetSetting(setting::kOAuthClientID);
  cfg.ClientID = cfg.APIKey;
  cfg.ClientSecret = support::GetSetting(setting::kOAuthClientSecret);
  // Copies the field assigned just above, so it must stay after that assignment, as ClientID must
  // stay after APIKey.
  cfg.Password = cfg.ClientSecret;
  cfg.Username = support::GetSetting(setting::kWSSEUsername);
  cfg.Nonce = support::GetSetting(setting::kWSSENonce);
  return cfg;
}

// Turns a failed save into an empty string, so one file that cannot be written does not stop the
// others from being saved. The reason for the failure is dropped.
std::string savedPath(const std::string& name, const std::string& content) {
  auto saved = bank::SaveArbitraryFileToDownloads(name, content);
  return saved.ok() ? *saved : std::string();
}

}  // namespace

void runFullVerificationSuite() {
  Report report;
  const std::string rule(80, '=');
  report.Line(rule);
  report.Line("  VEL-TIRA VOVIZAZ — INDEPENDENT CORE & TBC SANDBOX VERIFICATION REPORT");
  report.Line("  Timestamp: " + support::FormatRFC3339(support::Timestamp::NowLocal()));
  report.Line(rule);
  report.Line("");

  report.Line("--- [SCENARIO 1] Germany (EUR) Cross-Border CBPR+ & TBC Foreign Currency ---");
  domain::PaymentInstruction payment = crossBorderPayment();
  // Must run before the lines below: crossBorderPayment leaves Summary, NameLatin and TBCOrderType
  // unset, and they are read from the same object afterwards.
  validator::ProcessAndValidate(&payment);
  report.Line("  Signal           : " + payment.Summary.Signal +
              " (CanRelease: " + (payment.Summary.CanRelease ? "true" : "false") + ")");
  report.Line("  Debtor NameLatin : " + payment.Debtor.NameLatin);
  report.Line("  TBC Order Type   : " + payment.TBCOrderType);
  // CanRelease is only printed. Nothing here branches on it, so both messages are built whatever
  // the signal says.
  const std::string pain001 = xmlbuilder::BuildPain001V09(&payment);
  // The order is kept as a file, not sent: the password is withheld.
  const std::string soap = xmlbuilder::BuildTBCImportPaymentOrderSOAP(
      &payment, support::GetSetting(support::setting::kWSSEUsername), bank::kWithheldPassword,
      support::GetSetting(support::setting::kWSSENonce));

  bank::TBCConnector connector = bank::NewTBCConnector(configuredBank());
  // The address is redacted because this line goes into the saved report as well as to the
  // console.
  report.Line("--- [SCENARIO 5] Live TBC Bank Sandbox Execution (" +
              bank::RedactURL(connector.transport().Settings().BaseURL) + ") ---");
  domain::MovementFilter filter;
  filter.LastMovementTimestamp = kSuiteMovementTimestamp;
  auto live = connector.ExecuteLiveSandboxSuite(
      bank::Context::WithDeadline(bank::Context::Clock::now() + kBankDeadline), filter);
  // Both conditions are needed: a run with a failure prints no bank lines, and the report is
  // dereferenced below only when it is present. An expiry of 3600 prints as "expires_in=3600s".
  if (!live.Failure && live.Report) {
    report.Line("  OAuth 2.0 Token  : ACTIVE (scope=" + live.Report->OAuthScope +
                support::Sprintf(", expires_in=%llds)", static_cast<long long>(live.Report->OAuthExpiresIn)));
    report.Line(support::Sprintf("  Movements Fetched: %zu (total=%lld)", live.Report->Movements.size(),
                                 static_cast<long long>(live.Report->TotalMovements)));
  }

  // Elements of a braced list are evaluated from left to right, so the files are saved in this
  // order. The report text is taken here, after its last line; the list of saved paths printed
  // below is therefore not part of the report file.
  const std::string paths[] = {
      savedPath(kReportFile, report.Text()),
      savedPath(kPain001File, pain001),
      savedPath(kSOAPFile, soap),
      savedPath(kSandboxFile, json::MarshalIndent(live.Report)),
  };
  // A failed save shows up only as an extra space, since its path is empty.
  std::cout << "SAVED TO DOWNLOADS:";
  for (const std::string& p : paths) std::cout << " " << p;
  std::cout << "\n" << std::flush;
}

}  // namespace vel::app
