// The free-text invoice parser: an invoice pasted by the user or extracted
// from a DOCX or PDF file, in English, Vovizazn or Russian and often mixed,
// becomes a payment instruction. The parser is heuristic: section headers
// are recognised by keywords, labels by patterns, an IBAN only when it passes
// the full IBAN check and a BIC only when its country is real or the BIC
// directory knows it. What the text does not supply stays at its default:
// the default payer profile pays unless the invoice names another buyer.
//
// Nothing here fails, and everything is a pure function over its input and
// immutable tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "domain/model.h"

namespace vel::phases {

struct ParsedInvoice {
  domain::PaymentInstruction Instruction;
  // What was found, as "Label:value" entries for display.
  std::vector<std::string> ExtractedFields;
  double AddressConfDbtr = 0;
  double AddressConfCdtr = 0;
};

ParsedInvoice parseFreeTextInvoiceIntoPayment(std::string_view text);

struct InvoiceSections {
  std::string Seller;   // its lines joined by LF
  std::string Buyer;    // its lines joined by LF
  std::string Purpose;  // its texts joined by single blanks
};
// Splits at the seller, buyer and purpose headers; lines before the first
// header belong to no section.
InvoiceSections splitInvoiceSections(std::string_view text);

struct PartyDetails {
  std::string Name;
  std::string TaxID;
  std::string Address;
};
// A party's name (the first ordinary line), its tax identifier and its
// address (an "Address:" line, else the ordinary line after the name).
PartyDetails extractPartyDetailsFromSection(std::string_view section);

// IBANs that pass the full check, each once, in order of appearance; spaced
// or hyphenated print forms are collected without the separators.
std::vector<std::string> collectValidIBANs(std::string_view text);

// Labelled BICs with a real country code, in order of appearance, then bare
// BIC-shaped words that the BIC directory knows; each once, upper-cased.
std::vector<std::string> collectPlausibleBICs(std::string_view text);

// An amount as written on invoices, with either decimal mark and blank,
// comma or dot thousands separators ("64,800.00", "64.800,00", "1 234,56");
// 0 when the text is not a number.
double parseCleanFloat(std::string_view text);

}  // namespace vel::phases
