/*
 * Posts sample payments to a test server's processing route and checks the JSON answers, the queue
 * counts and the hash-chained audit log. A test builds its body with processBody, sends it through
 * the fixture's process, and gets back a document that call has already checked for status,
 * content type and valid JSON. Queue and audit are shared state that may hold entries from earlier
 * requests, so tests that count read status() before and after and compare the differences. The
 * last test posts from several threads at once and re-hashes the whole chain where the agent lives
 * in the same process.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/sample_payments.h"
#include "fixtures/test_settings.h"
#include "queue/agent.h"
#include "support/json.h"
#include "test_server.h"

namespace vel::testing {
namespace {

using ::testing::HasSubstr;

// The request body the page sends: a payment plus, optionally, credentials.
std::string processBody(const char* code, const json::Node& extra = json::Node::object()) {
  // Marshalling and parsing again turns the typed payment into a node that can be edited. Both
  // results are dereferenced unchecked, so code has to name an existing sample.
  json::Node body = *json::Parse(json::Marshal(*fixtures::SamplePayment(code)));
  // Extras replace whole top-level members and are not merged: an extra "intermediary_agent"
  // object displaces the sample's complete object, not just the keys it names.
  for (auto it = extra.begin(); it != extra.end(); ++it) body[it.key()] = it.value();
  return body.dump();
}

// Holds a server and the helpers that turn a route's answer into a checked JSON document.
// GoogleTest builds a new fixture object for each test, so the server member is constructed anew
// each time too.
class ProcessingRoutesTest : public ::testing::Test {
 protected:
  // Runs after the server member is constructed, so the settings are installed once the server
  // object already exists.
  void SetUp() override { InstallTestSettings(); }

  // Checks what the JSON answers have in common, then returns the parsed body. It uses EXPECT
  // because ASSERT needs a void function; on a failed request or unparsable body the failure is
  // recorded and a default node returned, so the calling test carries on.
  json::Node call(const httplib::Result& res, int want_status) {
    EXPECT_TRUE(res);
    if (!res) return {};
    // The first 300 bytes of the body go into the failure text, enough to show an error without
    // printing whole XML messages and drawings.
    EXPECT_EQ(res->status, want_status) << res->body.substr(0, 300);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
    auto doc = json::Parse(res->body);
    EXPECT_TRUE(doc.ok()) << res->body;
    return doc.ok() ? *doc : json::Node();
  }
  // The default of 200 covers payments that are held as well, since a hold is reported inside the
  // document. Only a body that can't be decoded is expected to give 400.
  json::Node process(const std::string& body, int want_status = 200) {
    return call(server.Post("/api/ge/process", body), want_status);
  }
  json::Node status() { return call(server.Get("/api/ge/m2m/status"), 200); }

  TestServer server;
};

// Runs each sample through the full pipeline and compares it with one table row. Ten rows end
// GREEN and DONE; FAULT alone ends RED and ERROR.
TEST_F(ProcessingRoutesTest, ElevenSamplePayments) {
  // One row of expectations. An empty error_code marks a payment that isn't held, and
  // invalid_blocks lists the block numbers that must fail, so an empty set means all nine are
  // valid.
  struct Expected {
    const char* code;
    const char* signal;
    const char* state;
    const char* error_code;
    std::set<int> invalid_blocks;
    const char* channel;
  };
  const Expected cases[] = {
      {"DE", "GREEN", "DONE", "", {}, "SWIFT-CBPR-CORRESPONDENT"},
      {"SEPA", "GREEN", "DONE", "", {}, "SWIFT-CBPR-CORRESPONDENT"},
      {"TR", "GREEN", "DONE", "", {}, "SWIFT-CBPR-CORRESPONDENT"},
      {"CN", "GREEN", "DONE", "", {}, "SWIFT-CBPR-DIRECT"},
      {"AE", "GREEN", "DONE", "", {}, "SWIFT-CBPR-CORRESPONDENT"},
      {"GEL", "GREEN", "DONE", "", {}, "MONTRAN-ATS-RTGS"},
      {"TBC_INTRA", "GREEN", "DONE", "", {}, "TBC-INTRABANK"},
      {"TBC_OWN", "GREEN", "DONE", "", {}, "TBC-INTRABANK"},
      {"TREASURY", "GREEN", "DONE", "", {}, "MONTRAN-ATS-RTGS"},
      {"DLT", "GREEN", "DONE", "", {}, "NBG-DLT-SANDBOX"},
      {"FAULT", "RED", "ERROR", "GE.IBAN.DEBTOR_INVALID", {3, 4, 7, 8, 9}, "SWIFT-CBPR-CORRESPONDENT"},
  };
  // Stops the test when a sample is added without a row here. Only the number is compared, not the
  // codes themselves.
  ASSERT_EQ(std::size(cases), fixtures::kSamplePaymentCodes.size());
  for (const Expected& want : cases) {
    // Adds the payment code to failures inside this iteration; without it a failed check wouldn't
    // tell which row it belongs to.
    SCOPED_TRACE(want.code);
    json::Node doc = process(processBody(want.code));
    EXPECT_EQ(doc["ok"], true);
    const json::Node& m2m = doc["m2m"];
    EXPECT_EQ(doc["summary"]["signal"], want.signal);
    EXPECT_EQ(m2m["summary"], doc["summary"]);
    EXPECT_EQ(m2m["queue_state"], want.state);
    EXPECT_EQ(m2m["routing_plan"]["clearing_channel"], want.channel);
    // Collecting the failing block numbers in a set catches both missing and surplus ones, and a
    // mismatch prints the two sets in full.
    std::set<int> invalid;
    ASSERT_EQ(m2m["nine_blocks"].size(), 9u);
    for (const auto& b : m2m["nine_blocks"]) {
      if (!b["valid"].get<bool>()) invalid.insert(b["block_number"].get<int>());
    }
    EXPECT_EQ(invalid, want.invalid_blocks);

    const json::Node& trail = m2m["audit_trail"];
    ASSERT_EQ(trail.size(), 3u);
    // The trail of a single answer runs oldest first, so index 2 holds the final verdict. The
    // entries in the status answer run the other way.
    const std::string last = trail[2]["action"];
    // Dereferencing error_code reads its first character, which is the terminating zero for an
    // empty text and so selects the ready action. For FAULT the expected text becomes
    // "M2M_HOLD_GE.IBAN.DEBTOR_INVALID".
    EXPECT_EQ(last, *want.error_code ? std::string("M2M_HOLD_") + want.error_code : "M2M_READY_FOR_BANK");
    for (const auto& e : trail) EXPECT_EQ(e["uuid"], m2m["transaction_uuid"]);

    // The top-level members repeat the pipeline's, under the route's names.
    EXPECT_EQ(doc["payment"], m2m["payment"]);
    EXPECT_EQ(doc["pain001_xml"], m2m["pain001_xml"]);
    EXPECT_EQ(doc["tbc_soap"], m2m["tbc_soap_xml"]);
    EXPECT_EQ(doc["ubl_invoice_xml"], m2m["ubl_invoice_xml"]);
    EXPECT_THAT(doc["qr_payload"].get<std::string>(), ::testing::StartsWith("BCD\n002\n1\nSCT\n"));
    EXPECT_THAT(doc["qr_payload"].get<std::string>(), HasSubstr(doc["payment"]["creditor"]["account"]));
    EXPECT_THAT(doc["qr_svg"].get<std::string>(), ::testing::StartsWith("<svg "));
    EXPECT_TRUE(doc["purpose_suggestions"].is_array());
    EXPECT_LE(doc["purpose_suggestions"].size(), 5u);
  }
}

// Compares a payment whose payload fits a scannable code with one whose payload is too long. The
// second must still succeed, losing only the code and gaining a finding that explains it.
TEST_F(ProcessingRoutesTest, ScannableCodeBesideTheFingerprintOrAnInfoFindingWhyNot) {
  json::Node doc = process(processBody("GEL"));
  EXPECT_THAT(doc["qr_code_svg"].get<std::string>(), ::testing::StartsWith("<svg "));
  EXPECT_THAT(doc["qr_code_svg"].get<std::string>(), HasSubstr("<path "));
  EXPECT_THAT(doc["qr_svg"].get<std::string>(), HasSubstr("viewBox=\"0 0 33 33\""));

  // A domestic GEL payment keeps its remittance in Vovizazn script: three
  // bytes a letter take the payload past the 331 bytes a payment QR holds.
  json::Node body = *json::Parse(processBody("GEL"));
  // size() counts bytes. Each repeat has 19 three-byte letters and 3 spaces, 60 bytes, so the loop
  // stops after seven at 420 bytes. That is also 154 characters, enough to pass the 140-character
  // cut that the YELLOW signal below depends on.
  std::string remittance;
  while (remittance.size() < 400) remittance += "საიჯარო ქირის გადახდა ";
  body["raw_remittance"] = remittance;
  doc = process(body.dump());
  EXPECT_EQ(doc["ok"], true);
  // The member is left out altogether, not sent empty, while qr_svg is still drawn.
  EXPECT_FALSE(doc.contains("qr_code_svg"));
  EXPECT_GT(doc["qr_payload"].get<std::string>().size(), 331u);
  EXPECT_THAT(doc["qr_svg"].get<std::string>(), ::testing::StartsWith("<svg "));
  const json::Node& findings = doc["summary"]["findings"];
  // Has to be an ASSERT: with no findings, size() - 1 below would wrap to a huge index.
  ASSERT_FALSE(findings.empty());
  const json::Node& last = findings[findings.size() - 1];
  EXPECT_EQ(last["rule_id"], "GE.QR.NOT_ENCODABLE");
  EXPECT_EQ(last["severity"], "INFO");
  EXPECT_THAT(last["message"].get<std::string>(), HasSubstr("over the EPC limit of 331"));
  // The long remittance is cut to 140 characters in the messages: a warning.
  EXPECT_EQ(doc["summary"]["signal"], "YELLOW");
  // The QR finding must reach each copy of the summary. If it were added to only one of them,
  // these comparisons would differ.
  EXPECT_EQ(doc["m2m"]["summary"], doc["summary"]);
  EXPECT_EQ(doc["payment"]["summary"], doc["summary"]);
  EXPECT_EQ(doc["payment"]["findings"], findings);
}

// The order matters here, since the suggestions are compared by position. The size is asserted
// first so that indexes 0 and 1 exist.
TEST_F(ProcessingRoutesTest, PurposeSuggestionsForATreasuryPaymentPutTaxesFirst) {
  json::Node doc = process(processBody("TREASURY"));
  ASSERT_GE(doc["purpose_suggestions"].size(), 2u);
  EXPECT_EQ(doc["purpose_suggestions"][0]["code"], "TAXS");
  EXPECT_EQ(doc["purpose_suggestions"][1]["code"], "GOVT");
}

// "ok" tells that the request was processed, not that the payment may go out. The hold shows in
// can_release, the signal and the queue state, all with HTTP status 200.
TEST_F(ProcessingRoutesTest, BlockedPaymentIsStillASuccessfulAnswer) {
  json::Node body = *json::Parse(processBody("DE"));
  // Zero is the boundary case: the rule refuses amounts that aren't positive, not only negative
  // ones.
  body["amount"]["minor"] = 0;
  json::Node doc = process(body.dump());
  EXPECT_EQ(doc["ok"], true);
  EXPECT_EQ(doc["summary"]["signal"], "RED");
  EXPECT_EQ(doc["summary"]["can_release"], false);
  EXPECT_EQ(doc["m2m"]["queue_state"], "ERROR");
  EXPECT_EQ(doc["m2m"]["audit_trail"][2]["action"], "M2M_HOLD_GE.AMOUNT.NON_POSITIVE");
}

// The findings of an answer that carry a rule, with their suggestions.
std::vector<json::Node> findingsOf(const json::Node& doc, const std::string& rule) {
  // The matches are copied in summary order, so they stay usable after the caller assigns a new
  // answer to its document. No match gives an empty vector, which is why callers assert the size
  // before indexing.
  std::vector<json::Node> out;
  for (const auto& f : doc["summary"]["findings"]) {
    if (f["rule_id"] == rule) out.push_back(f);
  }
  return out;
}

// A mistyped digit is not repaired into another account; check digits left
// open are.
TEST_F(ProcessingRoutesTest, IBANRepairOnlyForOpenCheckDigits) {
  json::Node body = *json::Parse(processBody("DE"));
  // The valid sample account ends in 00; here it ends in 01 with the check digits unchanged, so
  // the checksum fails. Recomputing the digits would make a different account look valid, hence no
  // suggestion is expected. The debtor's last digit is changed in the same way.
  body["creditor"]["account"] = "DE89 3704 0044 0532 0130 01";
  body["debtor"]["account"] = "GE61TB7777777777777778";
  json::Node doc = process(body.dump());
  auto creditor = findingsOf(doc, "GE.IBAN.FOREIGN_MOD97");
  ASSERT_EQ(creditor.size(), 1u);
  EXPECT_FALSE(creditor[0].contains("suggestion"));
  EXPECT_THAT(creditor[0]["message"].get<std::string>(), ::testing::EndsWith("check the IBAN against the invoice"));
  auto debtor = findingsOf(doc, "GE.IBAN.DEBTOR_INVALID");
  ASSERT_EQ(debtor.size(), 1u);
  EXPECT_FALSE(debtor[0].contains("suggestion"));
  EXPECT_THAT(debtor[0]["message"].get<std::string>(), ::testing::EndsWith("check the IBAN against the bank statement"));

  // Now the account parts are intact and only the check digits are open, as 00 or XX. They follow
  // from the rest by the mod-97 rule: for the German account the remainder is 9, and 98 - 9 gives
  // the proposed 89.
  body["creditor"]["account"] = "DE00370400440532013000";
  body["debtor"]["account"] = "GEXXTB7777777777777777";
  doc = process(body.dump());
  creditor = findingsOf(doc, "GE.IBAN.FOREIGN_MOD97");
  ASSERT_EQ(creditor.size(), 1u);
  EXPECT_EQ(creditor[0]["suggestion"]["proposed_val"], "DE89370400440532013000");
  debtor = findingsOf(doc, "GE.IBAN.DEBTOR_INVALID");
  ASSERT_EQ(debtor.size(), 1u);
  EXPECT_EQ(debtor[0]["suggestion"]["proposed_val"], "GE61TB7777777777777777");
}

// Letters outside SWIFT Latin are spelt in the messages, never dropped, and
// the audit says what was changed.
TEST_F(ProcessingRoutesTest, LatinLettersAreSpeltAndListedInTheAudit) {
  json::Node body = *json::Parse(processBody("DE"));
  body["creditor"]["name"] = "Müller & Söhne GmbH";
  body["creditor"]["address"]["street_name"] = "Königstraße";
  json::Node doc = process(body.dump());
  const std::string pain = doc["pain001_xml"];
  // Names come out in capitals, so ü becomes UE, while the street below keeps its case and ß
  // becomes ss. The ampersand is escaped because the text sits inside XML.
  EXPECT_THAT(pain, HasSubstr("<Nm>MUELLER &amp; SOEHNE GMBH</Nm>"));
  EXPECT_THAT(pain, HasSubstr("<StrtNm>Koenigstrasse</StrtNm>"));
  EXPECT_THAT(doc["tbc_soap"].get<std::string>(), HasSubstr("MUELLER &amp; SOEHNE GMBH"));
  std::vector<std::string> changed;
  for (const auto& step : doc["payment"]["decision_trail"]) {
    // Joins field path and new value into one text, so a failure shows which field went wrong and
    // how.
    if (step["stage"] == "sanitizer:translit") changed.push_back(step["field_path"].get<std::string>() + ": " +
                                                                 step["after"].get<std::string>());
  }
  // ElementsAre fixes order and number, so an additional transliterated field fails the test. The
  // debtor is listed because the sample's own name needs the change too. The audit holds the plain
  // ampersand, not the XML escape.
  EXPECT_THAT(changed, ::testing::ElementsAre("Debtor.Name: LLC ALPA TREIDI", "Creditor.Name: MUELLER & SOEHNE GMBH",
                                              "Creditor.Address.StreetName: Koenigstrasse"));
}

// The intermediary that routing adds is marked as added; an intermediary
// without a BIC (the user's "None") keeps it out of every message.
TEST_F(ProcessingRoutesTest, RoutingIntermediaryIsMarkedAndNoneRemovesIt) {
  json::Node doc = process(processBody("DE"));
  EXPECT_EQ(doc["payment"]["intermediary_agent"]["bic"], "DEUTDEFF");
  EXPECT_THAT(doc["pain001_xml"].get<std::string>(), HasSubstr("<IntrmyAgt1>"));
  // Starts false so that a trail without the routing step fails, as does a step that names another
  // BIC.
  bool marked = false;
  for (const auto& step : doc["payment"]["decision_trail"]) {
    if (step["rule_id"] == "GE.ROUTING.INTERMEDIARY_ADDED") marked = step["after"] == "DEUTDEFF";
  }
  EXPECT_TRUE(marked);

  // The object is present but has no BIC, and that must stop routing from filling in DEUTDEFF
  // again. The effect is checked in the payment, both messages, the routing plan and the trail.
  doc = process(processBody("DE", {{"intermediary_agent", {{"bic", ""}, {"name", ""}}}}));
  EXPECT_EQ(doc["payment"]["intermediary_agent"]["bic"], "");
  EXPECT_THAT(doc["pain001_xml"].get<std::string>(), ::testing::Not(HasSubstr("IntrmyAgt1")));
  EXPECT_THAT(doc["tbc_soap"].get<std::string>(), ::testing::Not(HasSubstr("intermediaryBank")));
  EXPECT_FALSE(doc["m2m"]["routing_plan"].contains("correspondent_bic"));
  for (const auto& step : doc["payment"]["decision_trail"]) EXPECT_NE(step["rule_id"], "GE.ROUTING.INTERMEDIARY_ADDED");
  EXPECT_EQ(doc["summary"]["signal"], "GREEN");
}

// A remittance cut to its 140 characters is a warning at the field that
// shows what is sent.
TEST_F(ProcessingRoutesTest, LongRemittanceIsWarnedWithTheCut) {
  // Starts at 19 characters and grows by 23 a round, so seven rounds give 180, well over the
  // limit. The text is plain ASCII, so bytes and characters agree.
  std::string remittance = "Invoice BM-2026-114";
  while (remittance.size() < 160) remittance += ", CNC milling machinery";
  json::Node doc = process(processBody("DE", {{"raw_remittance", remittance}}));
  auto warned = findingsOf(doc, "GE.3REG.REMITTANCE_TRUNCATED");
  ASSERT_EQ(warned.size(), 1u);
  EXPECT_EQ(warned[0]["severity"], "WARN");
  EXPECT_EQ(warned[0]["field_path"], "Registers.CleanRemittance");
  // 140 characters reach through five repeats (134) and the six characters ", CNC " of the next.
  // The cut therefore ends in a space, and trimming leaves 139; comparing with the untrimmed cut
  // would fail.
  std::string kept = remittance.substr(0, 140);
  while (kept.back() == ' ') kept.pop_back();  // the cut is trimmed
  EXPECT_THAT(warned[0]["message"].get<std::string>(), HasSubstr("\"" + kept + "\""));
  EXPECT_THAT(doc["pain001_xml"].get<std::string>(), HasSubstr("<Ustrd>" + kept + "</Ustrd>"));
  EXPECT_EQ(doc["summary"]["signal"], "YELLOW");
}

// Each credential is chosen on its own: one taken from the request doesn't stop another from
// coming from the settings.
TEST_F(ProcessingRoutesTest, CredentialsFromTheRequestOrTheSettings) {
  json::Node doc = process(processBody("GEL", {{"wsse_user", "ACCT0042"}, {"wsse_pass", ""}}));
  const std::string soap = doc["tbc_soap"];
  EXPECT_THAT(soap, HasSubstr("<wsse:Username>ACCT0042</wsse:Username>"));
  // The configured password never enters an answer; the request's own may.
  EXPECT_THAT(soap, HasSubstr("<wsse:Password>********</wsse:Password>"));
  EXPECT_THAT(soap, HasSubstr("<wsse:Nonce>424242</wsse:Nonce>"));
  // A password sent by the caller is echoed unmasked, with & escaped for XML.
  doc = process(processBody("GEL", {{"wsse_pass", "own&pass"}}));
  EXPECT_THAT(doc["tbc_soap"].get<std::string>(), HasSubstr("<wsse:Password>own&amp;pass</wsse:Password>"));

  // Credentials that are not texts are read as absent; the payment still decodes.
  doc = process(processBody("GEL", {{"wsse_user", 7}, {"wsse_nonce", "987654"}}));
  // The numeric user name is ignored in favour of the configured one, yet the nonce beside it is
  // still taken from the request.
  EXPECT_THAT(doc["tbc_soap"].get<std::string>(), HasSubstr("<wsse:Username>CFGUSERX</wsse:Username>"));
  EXPECT_THAT(doc["tbc_soap"].get<std::string>(), HasSubstr("<wsse:Nonce>987654</wsse:Nonce>"));
}

TEST_F(ProcessingRoutesTest, UndecodablePaymentsAreRefusedAndNotQueued) {
  // Taken before the refused requests, since the queue may already hold payments from elsewhere in
  // the process.
  const int64_t before = status()["queue_counts"]["TOTAL"];
  json::Node empty_time = *json::Parse(processBody("DE"));
  empty_time["created_at"] = "";
  json::Node wrong_type = *json::Parse(processBody("DE"));
  wrong_type["amount"] = "85000.00";
  // The bodies fail at different stages: a field value that can't be read, an object replaced by a
  // text, no JSON at all, and valid JSON that lacks most of a payment.
  for (const std::string& body : {empty_time.dump(), wrong_type.dump(), std::string("not json"),
                                  std::string(R"({"end_to_end_id": "E2E-1")")}) {
    SCOPED_TRACE(body.substr(0, 60));
    json::Node doc = process(body, 400);
    EXPECT_EQ(doc["ok"], false);
    EXPECT_FALSE(doc["error"].get<std::string>().empty());
  }
  // One comparison after the loop covers the four bodies: a refused payment must not leave a queue
  // entry behind.
  EXPECT_EQ(status()["queue_counts"]["TOTAL"], before);
}

TEST_F(ProcessingRoutesTest, StatusShowsTheNewestTransactionAndEntriesFirst) {
  // The snapshots enclose exactly one request, so total and DONE must each rise by one and the
  // chain by three entries.
  json::Node before = status();
  json::Node doc = process(processBody("TBC_INTRA"));
  const std::string uuid = doc["m2m"]["transaction_uuid"];
  json::Node after = status();

  EXPECT_EQ(after["ok"], true);
  EXPECT_EQ(after["robot_status"], doc["m2m"]["robot_status"]);
  EXPECT_TRUE(after["ip_keys"].is_array());
  EXPECT_EQ(after["queue_counts"]["TOTAL"].get<int64_t>(), before["queue_counts"]["TOTAL"].get<int64_t>() + 1);
  EXPECT_EQ(after["queue_counts"]["DONE"].get<int64_t>(), before["queue_counts"]["DONE"].get<int64_t>() + 1);
  EXPECT_EQ(after["recent_txs"][0]["uuid"], uuid);
  EXPECT_EQ(after["recent_txs"][0]["state"], "DONE");
  EXPECT_EQ(after["audit_chain_valid"], true);
  EXPECT_EQ(after["audit_chain_len"].get<int64_t>(), before["audit_chain_len"].get<int64_t>() + 3);
  EXPECT_EQ(after["audit_head_hash"], doc["m2m"]["audit_head_hash"]);
  const json::Node& entries = after["audit_entries"];
  // Three entries of this transaction plus at least the genesis entry, so the indexes used below
  // exist.
  ASSERT_GE(entries.size(), 4u);
  EXPECT_EQ(entries[0]["action"], "M2M_READY_FOR_BANK");
  EXPECT_EQ(entries[2]["action"], "CREATE_TX");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(entries[i]["uuid"], uuid);
  // Each new entry becomes the head of the chain, so the newest one listed must carry the head
  // hash.
  EXPECT_EQ(entries[0]["entry_hash"], after["audit_head_hash"]);
  // Only the pipeline queues here: the genesis entry plus three per transaction.
  EXPECT_EQ(after["audit_chain_len"].get<int64_t>(), 1 + 3 * after["queue_counts"]["TOTAL"].get<int64_t>());
  // The lists are windows on the newest records, at most 15 transactions and 20 entries, whereas
  // the counts and chain length cover everything.
  EXPECT_LE(after["recent_txs"].size(), 15u);
  EXPECT_LE(entries.size(), 20u);
}

// Many payments processed at once: every transaction gets its own UUID and
// its three entries, the counts add up and the chain re-hashes clean.
TEST_F(ProcessingRoutesTest, ParallelRequestsKeepTheChainAndTheCounts) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 4;
  const json::Node before = status();
  // Sized before the threads start, so each thread appends only to its own inner vector and no
  // lock is needed.
  std::vector<std::vector<json::Node>> answers(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while threads run. The other captures are
    // references, valid because the threads are joined before the test ends.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        const char* code = fixtures::kSamplePaymentCodes[(t * kPerThread + i) % fixtures::kSamplePaymentCodes.size()];
        // Posts directly instead of through process(), so a failed request is simply not stored.
        // The UUID count after the join then falls short of 32.
        auto res = server.Post("/api/ge/process", processBody(code));
        if (res && res->status == 200) answers[t].push_back(*json::Parse(res->body));
      }
    });
  }
  // Must come before the answers and the final status are read; until then threads may still be
  // writing.
  for (auto& th : threads) th.join();

  std::set<std::string> uuids;
  int held = 0;
  for (const auto& per_thread : answers) {
    for (const auto& doc : per_thread) {
      const json::Node& m2m = doc["m2m"];
      uuids.insert(m2m["transaction_uuid"].get<std::string>());
      // The comparison adds 1 for a held payment and 0 otherwise.
      held += m2m["queue_state"] == "ERROR";
      ASSERT_EQ(m2m["audit_trail"].size(), 3u);
      for (const auto& e : m2m["audit_trail"]) EXPECT_EQ(e["uuid"], m2m["transaction_uuid"]);
    }
  }
  constexpr int kTotal = kThreads * kPerThread;
  EXPECT_EQ(uuids.size(), static_cast<size_t>(kTotal));
  // 32 requests over eleven codes make two full rounds plus ten, so indexes 0 to 9 occur three
  // times and index 10 twice. The 2 holds only while FAULT is last in the list; adding or
  // reordering codes, or changing the thread constants, alters it.
  EXPECT_EQ(held, 2) << "FAULT is one of eleven codes cycled over 32 requests";

  const json::Node after = status();
  auto delta = [&](const char* state) {
    return after["queue_counts"][state].get<int64_t>() - before["queue_counts"][state].get<int64_t>();
  };
  EXPECT_EQ(delta("TOTAL"), kTotal);
  EXPECT_EQ(delta("DONE"), kTotal - held);
  EXPECT_EQ(delta("ERROR"), held);
  // Absolute values, not differences: once the requests are answered, no transaction may remain in
  // an intermediate state.
  EXPECT_EQ(after["queue_counts"]["PENDING"], 0);
  EXPECT_EQ(after["queue_counts"]["PROCESSING"], 0);
  EXPECT_EQ(after["audit_chain_len"].get<int64_t>(), before["audit_chain_len"].get<int64_t>() + 3 * kTotal);
  EXPECT_EQ(after["audit_chain_valid"], true);

  // A full re-hash from the genesis entry, not only the incremental check:
  // the whole chain can be read only from the agent in this process.
  if (TestServer::RunsAProgram()) return;
  const auto all = queue::GetAgent().Audit().GetAuditTrail("");
  // Length and head are compared with the status answer as well, so a chain that is consistent in
  // itself but differs from the reported one still fails.
  const queue::AuditIntegrity full = queue::VerifyAuditChain(all);
  EXPECT_TRUE(full.Valid);
  EXPECT_EQ(full.Length, after["audit_chain_len"].get<int64_t>());
  EXPECT_EQ(full.HeadHash, after["audit_head_hash"]);
}

}  // namespace
}  // namespace vel::testing
