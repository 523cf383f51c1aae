/*
 * Splits an accounting export into its payment documents and turns each into a payment or an error
 * of its own. The first character of the trimmed text picks the Balance or the 1C reader. Both
 * readers first settle the document list on the calling thread, then number the result slots and
 * fill them through ParallelFor. A fault in the whole file ends the import, while a fault in one
 * document is recorded in its slot and the others go on.
 */
#include "mapper/accounting_batch.h"

#include "mapper/accounting_import.h"
#include "mapper/accounting_key_table.h"
#include "mapper/accounting_payment.h"
#include "mapper/exchange_documents.h"
#include "support/crypto.h"
#include "support/json.h"
#include "support/json_spans.h"
#include "support/parallel.h"

namespace vel::mapper {

namespace {

// Below this many documents a second thread costs more than it saves.
constexpr size_t kParallelDocuments = 64;

const Error kNoDocuments{"no payment documents in the export"};

std::vector<ImportedDocument> numberedDocuments(size_t count) {
  std::vector<ImportedDocument> documents(count);
  for (size_t i = 0; i < count; ++i) documents[i].Position = i + 1;
  return documents;
}

Result<ImportedBatch> read1CBatch(std::string_view text) {
  ImportedBatch batch;
  batch.Source = kSource1CExchange;
  const ExchangeEncoding encoding = ExchangeEncodingOf(text);
  batch.Encoding = encoding == ExchangeEncoding::kUTF8 ? kEncodingUTF8 : kEncodingWindows1251;
  // The encoding is decided once for the whole file, so a section holding only ASCII is not judged
  // apart from the rest.
  auto asUTF8 = [encoding](std::string_view raw) { return ExchangeTextAsUTF8(raw, encoding); };

  std::vector<ExchangeDocument> sections = split1CDocuments(text, encoding);
  if (sections.empty()) {
    // A file of bare key lines is one document, as the single import reads it.
    if (read1CExchangeTable(asUTF8(text)).empty()) return kNoDocuments;
    // Text and body are both the whole file here, so the hash covers all of it.
    sections.push_back({text, text});
  }

  // The list has its full size before the parallel loop starts, and each index writes only its own
  // slot, so no lock is needed and file order holds.
  batch.Documents = numberedDocuments(sections.size());
  support::ParallelFor(sections.size(), kParallelDocuments, [&](size_t i) {
    const AccountingKeyTable table = read1CExchangeTable(asUTF8(sections[i].Body));
    if (table.empty()) {
      batch.Documents[i].Error = "1C document holds no key=value lines";
      return;
    }
    // The hash covers the section's text as received, before conversion to UTF-8, while the fields
    // come from its body.
    batch.Documents[i].Payment = std::make_unique<domain::PaymentInstruction>(
        paymentFromKeyTable(table, kSource1CExchange, support::SHA256Hex(sections[i].Text)));
  });
  return batch;
}

Result<ImportedBatch> readBalanceBatch(std::string_view text) {
  Result<json::Node> doc = json::Parse(text);
  if (!doc.ok()) return WrapError("invalid Balance JSON", doc.error());

  // The orders and the text each was written as.
  const json::Node* list = &*doc;
  std::string_view list_text = text;
  if (doc->is_object()) {
    auto member = doc->find("payment_orders");
    std::optional<std::string_view> member_text = json::MemberValueText(text, "payment_orders");
    // All three conditions are needed to treat the object as a wrapper; {"payment_orders": {}}
    // fails the array test and is read as one order.
    if (member != doc->end() && member->is_array() && member_text) {
      list = &*member;
      list_text = *member_text;
    } else {
      list = nullptr;  // the object is one order
    }
  }
  // Both lists refer to memory held by doc and text, which must stay alive until the parallel loop
  // is done.
  std::vector<const json::Node*> orders;
  std::vector<std::string_view> order_texts;
  if (list == nullptr) {
    orders.push_back(&*doc);
    order_texts.push_back(text);
  } else {
    for (const json::Node& order : *list) orders.push_back(&order);
    order_texts = json::ArrayElementTexts(list_text);
  }
  // Reached by [] and by {"payment_orders": []}; an object taken as one order cannot end here.
  if (orders.empty()) return kNoDocuments;

  ImportedBatch batch;
  batch.Source = kSourceBalanceJSON;
  batch.Encoding = kEncodingUTF8;
  batch.Documents = numberedDocuments(orders.size());
  support::ParallelFor(orders.size(), kParallelDocuments, [&](size_t i) {
    const json::Node& order = *orders[i];
    if (!order.is_object()) {
      batch.Documents[i].Error = std::string("Balance payment order is a JSON ") + json::NodeKind(order) +
                                 ", not an object";
      return;
    }
    // The scanner and the parser agree on valid JSON; should they ever not,
    // the order's own serialization still identifies it.
    std::string hash = support::SHA256Hex(order_texts.size() == orders.size() ? order_texts[i] : order.dump());
    // The table may come from an inner payment_order object, but the hash still covers the whole
    // order around it.
    batch.Documents[i].Payment = std::make_unique<domain::PaymentInstruction>(
        paymentFromKeyTable(readBalanceOrderTable(order), kSourceBalanceJSON, std::move(hash)));
  });
  return batch;
}

}  // namespace

Result<ImportedBatch> Parse1COrBalanceBatch(std::string_view bytes) {
  const std::string_view text = ExportText(bytes);
  if (text.empty()) return Error{"empty 1C / Balance payload"};
  if (text.front() == '[' || text.front() == '{') return readBalanceBatch(text);
  return read1CBatch(text);
}

}  // namespace vel::mapper
