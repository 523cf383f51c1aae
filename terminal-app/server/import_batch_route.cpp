// The batch import: every payment order of a 1C or Balance export is read,
// validated and, when releasable, put into one pain.001 message; the answer
// lists every document in file order with its payment, summary and traffic
// light. Like the single import it queues, signs and records nothing.
#include <cstdlib>

#include "mapper/accounting_batch.h"
#include "platform/platform.h"
#include "server/handlers.h"
#include "support/crypto.h"
#include "support/parallel.h"
#include "support/timestamp.h"
#include "validator/engine.h"
#include "xmlbuilder/pain001_batch.h"

namespace vel::app {

namespace {

// Below this many documents, validating and writing stay on the request's
// thread.
constexpr size_t kParallelDocuments = 64;

std::string_view signalOf(const mapper::ImportedDocument& doc) {
  return doc.Payment ? std::string_view(doc.Payment->Summary.Signal) : domain::kSignalRed;
}

// The answer to a large export runs to tens of megabytes. Each document is
// written on its own, on all cores, straight from the import (no payment is
// copied) and already indented for its place in the answer: the answer
// object, then the "documents" list, then the document.
constexpr int kDocumentDepth = 2;
// A document takes 3 to 7 KB of JSON, most of it the payment.
constexpr size_t kDocumentRoom = 8192;

std::string documentJSON(const mapper::ImportedDocument& d) {
  json::Writer w(true, kDocumentDepth);
  w.Reserve(kDocumentRoom);
  w.BeginObject();
  w.Key("document_number");
  w.Int(d.Payment ? d.Payment->DocumentNumber : 0);
  if (!d.Error.empty()) {
    w.Key("error");
    w.String(d.Error);
  }
  w.Key("payment");
  if (d.Payment) {
    json::Encode(w, *d.Payment);
  } else {
    w.Null();
  }
  w.Key("position");
  w.Int(static_cast<int64_t>(d.Position));
  w.Key("signal");
  w.String(signalOf(d));
  w.Key("summary");
  if (d.Payment) {
    json::Encode(w, d.Payment->Summary);
  } else {
    w.Null();
  }
  w.EndObject();
  return w.Take();
}

struct writtenDocuments {
  std::vector<std::string> texts;
};

void EncodeJSON(json::Writer& w, const writtenDocuments& documents) {
  w.BeginArray();
  for (const std::string& text : documents.texts) w.Raw(text);
  w.EndArray();
}

struct HeldDocument {
  int64_t DocumentNumber = 0;
  std::string EndToEndID;
  int64_t Position = 0;
  std::string Reason;
  std::string RuleID;
};
VEL_JSON_RECORD(HeldDocument, VEL_FIELD("document_number", DocumentNumber), VEL_FIELD("end_to_end_id", EndToEndID),
                VEL_FIELD("position", Position), VEL_FIELD("reason", Reason), VEL_FIELD_OMIT("rule_id", RuleID))

struct BatchCounts {
  int64_t Blocked = 0;
  int64_t Documents = 0;
  int64_t Ready = 0;
  int64_t Warnings = 0;
};
VEL_JSON_RECORD(BatchCounts, VEL_FIELD("blocked", Blocked), VEL_FIELD("documents", Documents),
                VEL_FIELD("ready", Ready), VEL_FIELD("warnings", Warnings))

// The body arrives cut at the route's limit; a cut 1C file would still read,
// its last document silently shortened, so a declared length beyond what
// was kept refuses the file.
bool bodyWasCut(const ApiRequest& req) {
  const std::string declared = req.Header("content-length");
  if (declared.empty()) return false;
  char* end = nullptr;
  const unsigned long long length = std::strtoull(declared.c_str(), &end, 10);
  return end != declared.c_str() && length > req.body.size();
}

HeldDocument heldEntry(const mapper::ImportedDocument& doc) {
  HeldDocument held;
  held.Position = static_cast<int64_t>(doc.Position);
  if (!doc.Payment) {
    held.Reason = doc.Error;
    return held;
  }
  held.DocumentNumber = doc.Payment->DocumentNumber;
  held.EndToEndID = doc.Payment->EndToEndID;
  for (const domain::Finding& f : doc.Payment->Summary.Findings) {
    if (f.Severity != domain::kSeverityBlock) continue;
    held.RuleID = f.RuleID;
    held.Reason = f.Message;
    break;
  }
  return held;
}

BatchCounts countsOf(const std::vector<mapper::ImportedDocument>& documents) {
  BatchCounts counts;
  counts.Documents = static_cast<int64_t>(documents.size());
  for (const mapper::ImportedDocument& doc : documents) {
    const std::string_view signal = signalOf(doc);
    if (signal == domain::kSignalGreen) ++counts.Ready;
    if (signal == domain::kSignalYellow) ++counts.Warnings;
    if (signal == domain::kSignalRed) ++counts.Blocked;
  }
  return counts;
}

// writeJSON's answer (status 200), written into one buffer of about its
// final size instead of one that doubles its way there, copying and taking
// fresh pages at each step; for tens of megabytes those cost more than the
// writing.
void writeLargeJSON(ApiResponse& res, const json::Object& answer, size_t expected_size) {
  json::Writer w(true);
  w.Reserve(expected_size + 1);
  platform::AdviseLargeWrite(const_cast<char*>(w.str().data()), expected_size);
  json::Encode(w, answer);
  res.SetHeader("Content-Type", "application/json; charset=utf-8");
  res.status = 200;
  res.body = w.Take();
  res.body.push_back('\n');
}

// The message identifier names the moment and the documents released.
std::string batchMessageID(const std::vector<const domain::PaymentInstruction*>& payments,
                           const support::Timestamp& now) {
  std::string hashes;
  for (const domain::PaymentInstruction* p : payments) {
    if (p != nullptr && p->Summary.CanRelease) hashes += p->AsReceived.RawPayloadHash;
  }
  return "VEL-GE-B-" + support::FormatCompactDateTime(now) + "-" + support::SHA256Hex(hashes).substr(0, 6);
}

}  // namespace

// The body is the export itself, as the single import takes it.
void handle1CImportBatch(const ApiRequest& req, ApiResponse& res) {
  if (bodyWasCut(req)) {
    writeError(res, 400, "accounting export larger than the batch import's limit of 16 MiB");
    return;
  }
  Result<mapper::ImportedBatch> parsed = mapper::Parse1COrBalanceBatch(req.body);
  if (!parsed.ok()) {
    writeError(res, 400, parsed.message());
    return;
  }
  std::vector<mapper::ImportedDocument>& documents = parsed->Documents;
  support::ParallelFor(documents.size(), kParallelDocuments, [&](size_t i) {
    if (documents[i].Payment) validator::ProcessAndValidate(&*documents[i].Payment);
  });

  std::vector<const domain::PaymentInstruction*> payments;
  payments.reserve(documents.size());
  for (const mapper::ImportedDocument& doc : documents) payments.push_back(doc.Payment ? &*doc.Payment : nullptr);
  const support::Timestamp now = support::Timestamp::NowUTC();
  const std::string message_id = batchMessageID(payments, now);
  xmlbuilder::Pain001Batch message = xmlbuilder::BuildPain001V09Batch(payments, message_id, now);

  json::List<HeldDocument> held;
  for (size_t i : message.Held) held.items.push_back(heldEntry(documents[i]));

  writtenDocuments written;
  written.texts.resize(documents.size());
  support::ParallelFor(documents.size(), kParallelDocuments,
                       [&](size_t i) { written.texts[i] = documentJSON(documents[i]); });
  // Escaped for JSON, an XML message takes about twice its bytes (each "<"
  // and ">" becomes six characters); room that is never written costs
  // nothing.
  size_t answer_size = 64 * 1024 + 3 * message.XML.size();
  for (const std::string& text : written.texts) answer_size += text.size() + 8;

  const json::Object answer = json::Object()
                                  .Set("ok", true)
                                  .Set("source", std::move(parsed->Source))
                                  .Set("encoding", std::move(parsed->Encoding))
                                  .Set("counts", countsOf(documents))
                                  .Set("documents", std::move(written))
                                  .Set("message_id", message.XML.empty() ? std::string() : message_id)
                                  .Set("pain001_xml", std::move(message.XML))
                                  .Set("held", std::move(held));
  writeLargeJSON(res, answer, answer_size);
}

}  // namespace vel::app
