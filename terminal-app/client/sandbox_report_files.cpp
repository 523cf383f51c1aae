/*
 * Turns a finished sandbox report into text and saves it beside its JSON and SOAP forms.
 * SandboxTextReport writes into a Lines buffer from top to bottom, with addMovements filling in
 * the list of movements. SaveReportToDownloads has to put the paths into the report before it
 * makes the JSON, because the JSON contains them. The client ID reaches the text only through
 * MaskClientID.
 */
#include "client/sandbox_report_files.h"

#include "client/downloads.h"
#include "client/sandbox_data.h"
#include "platform/platform.h"
#include "support/goformat.h"
#include "support/settings.h"
#include "support/strings.h"
#include "support/utf8.h"

namespace vel::bank {

namespace {

constexpr const char* kCRLF = "\r\n";

// Go's %-Ns: pads with spaces to N characters (not bytes).
std::string padRight(const std::string& s, size_t width) {
  // Six Cyrillic letters take twelve bytes in UTF-8: counted as characters they get four spaces in
  // a column of ten, counted as bytes they would get none.
  size_t n = support::RuneCount(s);
  // Text that is already wide enough is kept whole, not cut; the test also keeps the unsigned
  // width - n from wrapping round.
  return n >= width ? s : s + std::string(width - n, ' ');
}

class Lines {
 public:
  void Add(const std::string& line) { text_ += line + kCRLF; }
  void Blank() { text_ += kCRLF; }
  // Moves the text out instead of copying it, so this must be the last call on the object.
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

void addMovements(Lines& out, const LiveSandboxReport& r) {
  for (size_t i = 0; i < r.Movements.size(); ++i) {
    const domain::AccountMovement& m = r.Movements[i];
    // Movements and validations are paired by index. Should there be fewer validations, the
    // movement is still printed, with the values of an empty verdict.
    const domain::MovementValidationReport v =
        i < r.Validations.size() ? r.Validations[i] : domain::MovementValidationReport{};
    // Numbers start at 01, and an amount such as 3.45 is padded on the left to eight characters,
    // which keeps the columns aligned.
    out.Add(support::Sprintf("   #%02d | ID: ", static_cast<int>(i + 1)) + padRight(m.MovementID, 16) + " | " +
            padRight(m.DirectionLabel(), 10) + " | " + support::Sprintf("%8.2f", m.Amount.Amount) + " " +
            m.Amount.Currency + " | Status: " + v.StatusLabel + " | Valid: " + (v.Valid ? "true" : "false"));
    out.Add("       | Partner: " + m.PartnerName + " | Purpose: " + m.Description);
  }
}

}  // namespace

std::string MaskClientID(const std::string& client_id) {
  constexpr size_t kShown = 4;
  // The two counts differ as soon as a character takes more than one byte; cutting by bytes could
  // then split a character.
  const bool ascii = support::RuneCount(client_id) == client_id.size();
  // Under 3 * 4 = 12 characters nothing of the ID is shown.
  if (!ascii || client_id.size() < 3 * kShown) return "****";
  // "abcdefghijklmnopqrst" becomes "abcd****qrst"; the stars are four whatever the length, so they
  // do not tell how much is hidden.
  return client_id.substr(0, kShown) + "****" + client_id.substr(client_id.size() - kShown);
}

std::string SandboxTextReport(const LiveSandboxReport& r, const std::string& client_id) {
  // The parentheses matter: with braces this would be a string of two characters, not eighty
  // equals signs.
  const std::string equals(80, '=');
  const std::string hyphens(80, '-');
  const std::string account = sandbox::kAccount;
  Lines out;
  out.Add(equals);
  out.Add("  VEL-TIRA VOVIZAZ CORE · ОТЧЕТ ИНТЕГРАЦИИ С ПЕСОЧНИЦЕЙ TBC BANK SANDBOX");
  out.Add("  Шлюз: " + r.GatewayURL + " | Дата: " + r.ExecutedAt);
  out.Add("  App ID: " + support::GetSetting(support::setting::kBankSandboxAppID) +
          " | Key: " + MaskClientID(client_id));
  out.Add(equals);
  out.Blank();
  // int64_t is not long long on every platform, so the values are cast to match %lld.
  out.Add("1. OAuth 2.0 Bearer Token: ACTIVE (scope: " + r.OAuthScope +
          support::Sprintf(", expires_in: %llds)", static_cast<long long>(r.OAuthExpiresIn)));
  // Section numbers are fixed: a step without a result leaves a gap, for example 1, 3, 4, and the
  // others keep their numbers.
  if (r.BalanceGEL) {
    out.Add("2. Баланс GEL (" + account + support::Sprintf("): current=%.2f GEL | available=%.2f GEL",
                                                          r.BalanceGEL->CurrentBalance,
                                                          r.BalanceGEL->AvailableBalance));
  }
  if (r.BalanceUSD) {
    out.Add("3. Баланс USD (" + account +
            support::Sprintf("): current=%.2f USD | available=%.2f USD | overdraft=%.2f USD",
                             r.BalanceUSD->CurrentBalance, r.BalanceUSD->AvailableBalance,
                             r.BalanceUSD->OverdraftLimit.value_or(0)));
  }
  if (r.BalanceEUR) {
    out.Add("4. Баланс EUR (" + account + support::Sprintf("): current=%.2f EUR | available=%.2f EUR",
                                                          r.BalanceEUR->CurrentBalance,
                                                          r.BalanceEUR->AvailableBalance));
  }
  if (r.StatementGEL) {
    out.Add(std::string("5. Выписка GEL (") + sandbox::kStatementFrom + ".." + sandbox::kStatementTo +
            support::Sprintf("): opening=%.2f -> closing=%.2f | creditSum=%.2f | debitSum=%.2f",
                             r.StatementGEL->OpeningBalance, r.StatementGEL->ClosingBalance,
                             r.StatementGEL->CreditSum, r.StatementGEL->DebitSum));
  }
  // front() needs at least one element, hence the second test; only the first accepted order is
  // shown.
  if (r.TransferResult && !r.TransferResult->Succeeded.empty()) {
    out.Add(support::Sprintf(
        "6. Платежное поручение (POST /bab/v1/transfers/single): HTTP %lld Multi-Status -> transferId=%lld | "
        "Status=Finished",
        static_cast<long long>(r.TransferResult->StatusCode),
        static_cast<long long>(r.TransferResult->Succeeded.front().TransferID)));
  }
  out.Add(support::Sprintf("7. Движения по счету (GET /bab/v1/accounts/movements): получено %zu транзакций (total=%lld)",
                           r.Movements.size(), static_cast<long long>(r.TotalMovements)));
  out.Blank();
  addMovements(out, r);
  out.Blank();
  out.Add(hyphens);
  out.Add("СГЕНЕРИРОВАННЫЙ SOAP-КОНВЕРТ (GetAccountMovementsRequestIo + WS-Security):");
  out.Add(hyphens);
  // The query keeps its own line breaks in the XML file; here they follow
  // the rest of the text.
  out.Add(support::ReplaceAll(support::ReplaceAll(r.SOAPEnvelope, "\r\n", "\n"), "\n", kCRLF));
  return out.Take();
}

void SaveReportToDownloads(LiveSandboxReport* report, const std::string& client_id) {
  if (report == nullptr) return;
  const std::string folder = platform::DownloadsDir();
  // Leaves the three path fields empty, as nothing was saved.
  if (folder.empty()) return;
  (void)SaveArbitraryFileToDownloads(kSandboxTextReportName, SandboxTextReport(*report, client_id));
  (void)SaveArbitraryFileToDownloads(kSandboxSOAPName, report->SOAPEnvelope);
  // Set before the JSON is made at the end, since it carries these paths.
  report->SavedToDownloads = platform::JoinPath(folder, kSandboxTextReportName);
  report->SavedJSONPath = platform::JoinPath(folder, kSandboxJSONReportName);
  report->SavedXMLPath = platform::JoinPath(folder, kSandboxSOAPName);
  (void)SaveArbitraryFileToDownloads(kSandboxJSONReportName, json::MarshalIndent(*report));
}

}  // namespace vel::bank
