#include "book/payment_seal.h"

#include "queue/audit_log.h"

namespace vel::officer {

namespace {

constexpr int kPaymentFields = 13;

// Each field as its length and its bytes, so that no field's text can pass
// for another's (and any bytes, valid UTF-8 or not, are taken as they are).
void addField(std::string& out, const std::string& field) {
  out += std::to_string(field.size());
  out += ':';
  out += field;
}

// Sealed texts by reference: the payment's columns, then each fee's.
Result<std::map<std::string, std::string>> sealedTexts(Database& db, const std::string& ref) {
  const std::string where = ref.empty() ? "" : " WHERE ref = ?";
  auto payments = db.Prepare(
      "SELECT ref, msg_id, position, pmt_inf_id, book, tx_sts, reason_code, reason_text, note, approvals, "
      "created_at, updated_at, record FROM payments" + where);
  if (!payments) return payments.error();
  if (!ref.empty()) payments->Bind(1, ref);
  std::map<std::string, std::string> out;
  Status s = ForEachRow(*payments, [&](const Statement& r) {
    std::string fields;
    for (int i = 0; i < kPaymentFields; ++i) addField(fields, r.Text(i));
    out[r.Text(0)] = std::move(fields);
  });
  if (!s) return s.error();
  auto charges = db.Prepare("SELECT payment_ref, id, kind, msg_id, uetr, amount, ccy FROM charges" +
                            std::string(ref.empty() ? "" : " WHERE payment_ref = ?") + " ORDER BY seq");
  if (!charges) return charges.error();
  if (!ref.empty()) charges->Bind(1, ref);
  s = ForEachRow(*charges, [&](const Statement& r) {
    auto it = out.find(r.Text(0));
    if (it == out.end()) return;
    for (int i = 1; i < 7; ++i) addField(it->second, r.Text(i));
  });
  if (!s) return s.error();
  return out;
}

}  // namespace

Result<std::string> PaymentSeal(Database& db, const std::string& ref) {
  if (ref.empty()) return std::string();
  auto texts = sealedTexts(db, ref);
  if (!texts) return texts.error();
  auto it = texts->find(ref);
  return it == texts->end() ? std::string() : queue::GenerateSHA256(it->second);
}

Result<std::map<std::string, std::string>> AllPaymentSeals(Database& db) {
  auto texts = sealedTexts(db, "");
  if (!texts) return texts.error();
  std::map<std::string, std::string> out;
  for (const auto& [ref, fields] : *texts) out[ref] = queue::GenerateSHA256(fields);
  return out;
}

}  // namespace vel::officer
