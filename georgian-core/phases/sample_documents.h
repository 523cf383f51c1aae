// The built-in sample documents of the intake screen: four texts as a user
// would paste them (two invoices, an EPC code and a payment link) and the
// structured invoices and contract that start the pipeline from phase 1.
// All of it is demonstration data; the companies are made up. Built once,
// read-only afterwards.
#pragma once

#include <map>
#include <string>

#include "phases/documents.h"

namespace vel::phases {

// "RAW_INV_DE", "RAW_INV_GE", "QR_EPC_DE", "QR_GE_NBG" -> the text.
const std::map<std::string, std::string>& SampleTexts();

// "INV_DE" (EUR, no VAT, two lines) and "INV_GE_DOM" (GEL, 18 % VAT, one
// line of 20 units) -> the invoice.
const std::map<std::string, CommercialInvoice>& SampleInvoices();

// "CTR_TR" (USD, a Turkish logistics vendor and a Vovizazn client) -> the
// contract.
const std::map<std::string, CommercialContract>& SampleContracts();

}  // namespace vel::phases
