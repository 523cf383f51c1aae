/*
 * Handles every request to the service, from admission to the JSON answer. Dispatch applies the
 * origin guard, CORS headers, key check and size check in that order, then route picks a handler
 * by path and method. Handlers work on the shared book and send its errors through bookFailure, so
 * failures are worded alike everywhere. The officer's name found by the key check is passed along
 * to act, which records the action under it.
 */
#include "server/officer_service.h"

#include "library/catalog.h"
#include "messages/control_totals.h"
#include "messages/message_encoding.h"
#include "messages/pain001_reader.h"
#include "messages/payment_drafts.h"
#include "messages/receipt.h"
#include "messages/xml_document.h"
#include "server/book_failure.h"
#include "server/key_proof_route.h"
#include "server/officer_guard.h"
#include "server/page_security.h"
#include "server/sandbox_sync_route.h"
#include "support/strings.h"

namespace vel::resources {
extern const unsigned char kOfficerConsole[];
extern const std::size_t kOfficerConsole_size;
}  // namespace vel::resources

namespace vel::officer {

namespace {

using app::ApiRequest;
using app::ApiResponse;
using app::writeError;
using app::writeJSON;

constexpr const char* kPaymentsPrefix = "/api/payments/";
// Used when "limit" is absent, unusable or 0.
constexpr int64_t kDefaultPageSize = 500;
constexpr int64_t kLargestPageSize = 5000;

// Dispatch checks keys only for what counts as a write here. Other methods such as PUT find no
// route and end in 404; a route added for one must be added here too, or it would run without a
// key check.
bool isWrite(const std::string& method) { return method == "POST"; }

// A non-negative whole number from a query parameter, or `fallback`.
int64_t queryNumber(const ApiRequest& req, const std::string& name, int64_t fallback) {
  // At most 12 digits are taken, so n cannot overflow below. "-5", "1x" and longer texts give the
  // fallback and not an error.
  const std::string text(support::TrimSpace(req.Query(name)));
  if (text.empty() || text.size() > 12) return fallback;
  int64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return fallback;
    n = n * 10 + (c - '0');
  }
  return n;
}

void bookFailure(ApiResponse& res, const Error& e) { WriteBookFailure(res, e); }

struct ActionBody {
  std::string Reason;
  std::string Note;
};
VEL_JSON_RECORD(ActionBody, VEL_FIELD("reason", Reason), VEL_FIELD("note", Note))

std::optional<ActionKind> actionKind(const std::string& name) {
  // Matches exact lower-case names. Both actionPath and route ask this function, so a name added
  // here becomes an action path and at once needs an officer's key.
  if (name == "release") return ActionKind::kRelease;
  if (name == "settle") return ActionKind::kSettle;
  if (name == "reject") return ActionKind::kReject;
  if (name == "hold") return ActionKind::kHold;
  if (name == "review") return ActionKind::kReview;
  return std::nullopt;
}

// The rulepack's explanations of the rules, in every language, for the
// console's findings.
void serveRules(ApiResponse& res) {
  writeJSON(res, 200, json::Object().Set("ok", true).Set("rules", library::Get().ClientRules));
}

// The payment and action of an action's path: /api/payments/{id}/{action}.
std::optional<std::pair<std::string, std::string>> actionPath(const std::string& path) {
  // "/api/payments/P1/release" gives P1 and release; a missing id, a missing action or a longer
  // path such as ".../release/x" gives nothing. It must accept the same paths as the action test
  // in route, because Dispatch chooses the kind of key by it.
  if (!support::HasPrefix(path, kPaymentsPrefix)) return std::nullopt;
  const std::string rest = path.substr(std::string(kPaymentsPrefix).size());
  const size_t slash = rest.find('/');
  if (slash == 0 || slash == std::string::npos || !actionKind(rest.substr(slash + 1))) return std::nullopt;
  return std::make_pair(rest.substr(0, slash), rest.substr(slash + 1));
}

json::Node checkpointNode(Book& book) { return json::Node::parse(json::Marshal(book.Checkpoint())); }

std::string_view consolePage() {
  // A view into the program's own data, so it stays valid for as long as the process runs.
  return {reinterpret_cast<const char*>(resources::kOfficerConsole), resources::kOfficerConsole_size};
}

// The console, with the terminal page's security headers: its one inline
// script allowed by hash, nothing else.
void serveConsole(ApiResponse& res) {
  // Computed on the first request and kept, since the page cannot change while the program runs.
  static const std::string policy = app::PageContentSecurityPolicy(consolePage());
  app::writePage(res, consolePage(), policy);
}

}  // namespace

// Other methods get a limit of 0, so a GET with a body arrives marked oversize; Dispatch looks at
// that mark only for writes.
size_t OfficerService::BodyLimit(const std::string& method, const std::string& path) {
  if (method != "POST") return 0;
  return path == "/api/messages" ? kMessageBodyLimit : kActionBodyLimit;
}

void OfficerService::Dispatch(const ApiRequest& req, int own_port, bool oversize, ApiResponse& res) {
  // Comes before the CORS headers, so a refused request gets a 403 without them.
  if (auto refusal = CheckOfficerGuard(req, own_port, terminal_port_)) {
    writeError(res, 403, *refusal);
    return;
  }
  AddCorsHeaders(req, terminal_port_, res);
  // Answered before any key check: a browser's preflight names the X-VEL-Key header but does not
  // carry its value, so asking for the key here would block the page.
  if (req.method == "OPTIONS") {
    res.status = 204;
    return;
  }
  std::string officer;
  if (isWrite(req.method) && actionPath(req.path)) {
    // An officer's action: the officer's own key, never the submission key.
    OfficerCheck who = CheckOfficer(req);
    if (who.Refused) {
      writeError(res, who.Refused->Status, who.Refused->Message);
      return;
    }
    // The name comes from the key alone; nothing in the body can set it.
    officer = who.Name;
  } else if (isWrite(req.method)) {
    // Every other write needs the submission key, but the request that lets
    // a caller check, before sending the key, that this service holds it.
    const bool key_proof = req.path == kKeyProofPath;
    if (auto refusal = key_proof ? std::nullopt : CheckOfficerKey(req)) {
      writeError(res, refusal->Status, refusal->Message);
      return;
    }
  }
  if (isWrite(req.method)) {
    // Tested after the key, so a caller without one learns of the key first. It must stay ahead of
    // route: the server leaves an oversized body out, and act would take the empty one for an
    // action sent without a note or reason.
    if (oversize) {
      writeError(res, 413, "body larger than " + std::to_string(BodyLimit(req.method, req.path)) + " bytes");
      return;
    }
  }
  route(req, officer, res);
}

void OfficerService::route(const ApiRequest& req, const std::string& officer, ApiResponse& res) {
  const std::string& path = req.path;
  // HEAD takes the same handlers as GET.
  const bool get = req.method == "GET" || req.method == "HEAD";
  if (path == "/api/messages" && req.method == "POST") return postMessage(req, res);
  if (path == "/api/payments" && get) return listPayments(req, res);
  if (path == "/api/charges" && get) return listCharges(res);
  if (path == kSandboxSyncPath && req.method == "POST") return HandleSandboxSync(book_, req, res);
  if (path == kKeyProofPath && req.method == "POST") return HandleKeyProof(req, res);
  if (path == "/api/audit" && get) return serveAudit(req, res);
  if (path == "/api/summary" && get) return serveSummary(res);
  if (path == "/api/officer" && get) return serveOfficer(req, res);
  if (path == "/api/rules" && get) return serveRules(res);
  if ((path == "/" || path == "/console") && get) return serveConsole(res);
  if (support::HasPrefix(path, kPaymentsPrefix)) {
    const std::string rest = path.substr(std::string(kPaymentsPrefix).size());
    const size_t slash = rest.find('/');
    // Without a slash the whole rest is the id and the part is empty, which asks for the payment
    // record itself. An empty id matches neither test below and ends in 404.
    const std::string id = rest.substr(0, slash);
    const std::string part = slash == std::string::npos ? "" : rest.substr(slash + 1);
    if (!id.empty() && get && (part.empty() || part == "pacs002" || part == "pain001")) {
      return servePayment(id, part, res);
    }
    if (!id.empty() && req.method == "POST" && actionKind(part)) return act(id, part, officer, req, res);
  }
  writeError(res, 404, "no route " + req.method + " " + path);
}

// Takes a message through decoding, parsing, schema, reading and control totals before the book
// sees it, so a refusal at one of these steps leaves nothing booked. Text that cannot be read as
// XML is answered 400, a readable document that does not qualify 422, and a reused message
// identification with other content 409.
void OfficerService::postMessage(const ApiRequest& req, ApiResponse& res) {
  const std::string channel(support::TrimSpace(req.Query("channel")));
  if (channel != "CLIENT") {
    writeError(res, 400, "unknown channel \"" + channel + "\": messages are taken on channel CLIENT");
    return;
  }
  // Kept and shown as UTF-8, whatever encoding the message declares.
  auto text = DecodeMessageText(req.body);
  if (!text) {
    writeError(res, 400, text.message());
    return;
  }
  // Leading blanks must go, because an XML declaration is allowed only at the very start of a
  // document. The same trimmed text is parsed and handed to the book.
  const std::string payload(support::TrimSpace(*text));
  if (payload.empty()) {
    writeError(res, 400, "empty pain.001.001.09 message");
    return;
  }
  auto doc = ParseUntrustedXML(payload);
  if (!doc) {
    writeError(res, 400, "malformed XML: " + doc.error().message);
    return;
  }
  // Runs before ReadPain001, so the reader meets only documents that have the schema's structure.
  if (std::string errors = SchemaErrors(doc->get(), Schema::kPain001V09); !errors.empty()) {
    writeError(res, 422, "not a valid pain.001.001.09 message: " + errors);
    return;
  }
  auto message = ReadPain001(doc->get());
  if (!message) {
    writeError(res, 422, message.error().message);
    return;
  }
  if (auto mismatch = ControlTotalsMismatch(*message)) {
    writeError(res, 422, *mismatch + ": nothing booked");
    return;
  }
  const OriginalMessage original{message->MsgID, message->CreDtTm, message->NbOfTxs, message->CtrlSum};
  auto booked = book_.Submit(original, payload, DraftPayments(*message));
  if (!booked) return bookFailure(res, booked.error());
  // Same identification but other content is a conflict. A message the book reports as a duplicate
  // passes on and is answered 200 with "duplicate" set, so a sender may repeat a message after a
  // lost answer.
  if (booked->MsgIDConflict) {
    writeError(res, 409, "message " + original.MsgID +
                             " was already received with other content: nothing booked; send it again with a new "
                             "message identification");
    return;
  }
  // Built from what the book returned and not from the message just read, so a duplicate is
  // answered from the book's result. MessageReceipt takes the first payment, so Payments must not
  // be empty here.
  json::Node receipt = MessageReceipt(booked->Original, booked->Payments);
  receipt["ok"] = true;
  receipt["duplicate"] = booked->Duplicate;
  receipt["checkpoint"] = checkpointNode(book_);
  writeJSON(res, 200, receipt);
}

void OfficerService::listPayments(const ApiRequest& req, ApiResponse& res) {
  ListQuery q;
  q.Book = std::string(support::TrimSpace(req.Query("book")));
  q.Search = req.Query("q");
  // "limit=9000" becomes 5000 and "limit=abc" 500; a 0 passes this line and is replaced by the
  // next.
  q.Limit = std::min(queryNumber(req, "limit", kDefaultPageSize), kLargestPageSize);
  if (q.Limit == 0) q.Limit = kDefaultPageSize;
  q.Offset = queryNumber(req, "offset", 0);
  auto payments = book_.List(q);
  if (!payments) return bookFailure(res, payments.error());
  writeJSON(res, 200, json::List<PaymentRecord>{std::move(*payments)});
}

void OfficerService::servePayment(const std::string& id, const std::string& part, ApiResponse& res) {
  // Read first whatever part is asked for, so an unknown id is answered 404 for the report and the
  // original message too.
  auto report = book_.Report(id);
  if (!report) return bookFailure(res, report.error());
  if (!*report) {
    writeError(res, 404, "payment " + id + " not found");
    return;
  }
  if (part == "pacs002") {
    json::Node receipt = PaymentReceipt((*report)->Original, (*report)->Payment);
    receipt["ok"] = true;
    receipt["checkpoint"] = checkpointNode(book_);
    writeJSON(res, 200, receipt);
  } else if (part == "pain001") {
    auto payload = book_.Payload(id);
    if (!payload) return bookFailure(res, payload.error());
    // A payment without a stored message is answered 200 with an empty "xml".
    writeJSON(res, 200, json::Object().Set("ok", true).Set("id", id).Set("xml", payload->value_or("")));
  } else {
    writeJSON(res, 200, (*report)->Payment);
  }
}

void OfficerService::act(const std::string& id, const std::string& name, const std::string& officer,
                         const ApiRequest& req, ApiResponse& res) {
  ActionBody body;
  // The body is optional: a release, for instance, can be sent without one, and Reason and Note
  // then stay empty.
  if (!support::TrimSpace(req.body).empty()) {
    if (Status s = app::decodeBody(req, body); !s) {
      writeError(res, 400, s.message());
      return;
    }
  }
  ActionRequest action;
  // route calls act only with a name that actionKind knows, so there is a value to take; another
  // caller would have to check first.
  action.Kind = *actionKind(name);
  action.Officer = officer;
  action.Note = std::string(support::TrimSpace(body.Note));
  if (action.Kind == ActionKind::kReject) {
    // " ac01 " is looked up as "AC01". The other actions do not use the reason, so one sent with
    // them has no effect.
    action.ReasonCode = support::ToUpper(support::TrimSpace(body.Reason));
    const auto& reasons = library::Get().RejectByCode;
    auto it = reasons.find(action.ReasonCode);
    if (action.ReasonCode.empty() || it == reasons.end()) {
      writeError(res, 400, "reject needs an ISO 20022 status reason code in \"reason\" (for example AC01)");
      return;
    }
    // The title stands in for a code that has no name.
    action.ReasonName = it->second->Name.empty() ? it->second->Title : it->second->Name;
  }
  // The note is trimmed by now, so one made of blanks counts as missing.
  if (action.Kind == ActionKind::kHold && action.Note.empty()) {
    writeError(res, 400, "hold needs a note saying why");
    return;
  }
  auto outcome = book_.Act(id, action);
  if (!outcome) return bookFailure(res, outcome.error());
  // Two kinds of no: a failed call is the book's trouble and goes through bookFailure, while a
  // refusal is the book's decision and brings its own status and text.
  if (outcome->Refused) {
    writeError(res, outcome->Refused->Status, outcome->Refused->Message);
    return;
  }
  // Read again after the action, so that the receipt and its report show the payment as the action
  // left it.
  auto report = book_.Report(id);
  if (!report || !*report) return bookFailure(res, report ? Error{"payment " + id + " vanished"} : report.error());
  json::Node receipt = PaymentReceipt((*report)->Original, (*report)->Payment);
  receipt["ok"] = true;
  receipt["checkpoint"] = checkpointNode(book_);
  // Approved, waiting for a second officer: accepted, not yet released.
  if (outcome->Pending) receipt["approvals"] = json::Node::parse(json::Marshal(*outcome->Pending));
  writeJSON(res, outcome->Pending ? 202 : 200, receipt);
}

void OfficerService::serveOfficer(const ApiRequest& req, ApiResponse& res) {
  // A GET passes Dispatch without a key check, so this handler must check the officer itself. It
  // lets a caller find out whose key it holds without acting on a payment.
  OfficerCheck who = CheckOfficer(req);
  if (who.Refused) {
    writeError(res, who.Refused->Status, who.Refused->Message);
    return;
  }
  writeJSON(res, 200, json::Object().Set("ok", true).Set("name", who.Name));
}

void OfficerService::listCharges(ApiResponse& res) {
  auto charges = book_.Charges();
  if (!charges) return bookFailure(res, charges.error());
  writeJSON(res, 200,
            json::Object().Set("ok", true).Set("messages", json::List<ChargeRecord>{std::move(*charges)}));
}

void OfficerService::serveSummary(ApiResponse& res) {
  json::Object counts;
  // The empty name counts without a book and appears as "total". One failed count fails the whole
  // answer, so a caller gets no partial figures.
  for (const char* book : {kBookReady, kBookHold, kBookSent, kBookDone, kBookRejected, ""}) {
    auto n = book_.Count(book);
    if (!n) return bookFailure(res, n.error());
    counts.Set(*book ? book : "total", *n);
  }
  writeJSON(res, 200, json::Object().Set("ok", true).Set("counts", counts));
}

void OfficerService::serveAudit(const ApiRequest& req, ApiResponse& res) {
  // Only "full=1" asks for the whole chain to be checked again; another value or none leaves it to
  // the shorter check.
  auto integrity = book_.VerifyAudit(queryNumber(req, "full", 0) == 1);
  if (!integrity) return bookFailure(res, integrity.error());
  // 20 entries unless asked otherwise, and at most 1000: "limit=5000" is cut to 1000.
  auto recent = book_.RecentAudit(std::min<int64_t>(queryNumber(req, "limit", 20), 1000));
  if (!recent) return bookFailure(res, recent.error());
  json::Object answer;
  answer.Set("ok", true)
      .Set("valid", integrity->Valid)
      .Set("length", integrity->Length)
      .Set("head_hash", integrity->HeadHash)
      .Set("checkpoint", book_.Checkpoint())
      .Set("entries", json::List<AuditEntry>{std::move(*recent)});
  // "breaks" is present only when there are some. The list is moved out, so integrity->Breaks must
  // not be read after this line.
  if (!integrity->Breaks.empty()) answer.Set("breaks", json::List<ChainBreak>{std::move(integrity->Breaks)});
  writeJSON(res, 200, answer);
}

}  // namespace vel::officer
