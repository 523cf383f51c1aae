// The structured commercial documents a payment can be normalized from: an
// invoice (the buyer pays the seller) and a contract (the client pays the
// vendor). Amounts are in major units. The sample-document route accepts
// them in exactly these shapes; Phase1Normalize (phases/normalize.h) reads
// the parties, amount, goods and numbers and carries the rest unused.
#pragma once

#include <string>
#include <vector>

#include "support/json.h"

namespace vel::phases {

// One invoice line (UBL InvoiceLine); the unit code is a UN/ECE code such
// as "C62".
struct UBLLine {
  std::string ID;
  std::string Description;
  double Quantity = 0;
  std::string UnitCode;
  double UnitPrice = 0;
  double LineTotal = 0;
  double VATRate = 0;  // percent
};
VEL_JSON_RECORD(UBLLine, VEL_FIELD("id", ID), VEL_FIELD("description", Description),
                VEL_FIELD("quantity", Quantity), VEL_FIELD("unit_code", UnitCode),
                VEL_FIELD("unit_price", UnitPrice), VEL_FIELD("line_total", LineTotal),
                VEL_FIELD("vat_rate", VATRate))

struct CommercialInvoice {
  std::string InvoiceNumber;
  std::string IssueDate;
  std::string DueDate;
  std::string Currency;
  double TotalAmount = 0;
  double VATRate = 0;  // percent
  std::string SellerName;
  std::string SellerTaxID;
  std::string SellerAddress;
  std::string SellerIBAN;
  std::string SellerBIC;
  std::string BuyerName;
  std::string BuyerTaxID;
  std::string BuyerAddress;
  std::string BuyerIBAN;
  std::string BuyerBIC;
  std::string GoodsDescription;
  std::string ContractNumber;
  std::vector<UBLLine> Lines;
};
VEL_JSON_RECORD(CommercialInvoice, VEL_FIELD("invoice_number", InvoiceNumber), VEL_FIELD("issue_date", IssueDate),
                VEL_FIELD_OMIT("due_date", DueDate), VEL_FIELD("currency", Currency),
                VEL_FIELD("total_amount", TotalAmount), VEL_FIELD("vat_rate", VATRate),
                VEL_FIELD("seller_name", SellerName), VEL_FIELD_OMIT("seller_tax_id", SellerTaxID),
                VEL_FIELD("seller_address", SellerAddress), VEL_FIELD("seller_iban", SellerIBAN),
                VEL_FIELD("seller_bic", SellerBIC), VEL_FIELD("buyer_name", BuyerName),
                VEL_FIELD("buyer_tax_id", BuyerTaxID), VEL_FIELD("buyer_address", BuyerAddress),
                VEL_FIELD("buyer_iban", BuyerIBAN), VEL_FIELD("buyer_bic", BuyerBIC),
                VEL_FIELD("goods_description", GoodsDescription),
                VEL_FIELD_OMIT("contract_number", ContractNumber), VEL_FIELD_OMIT("lines", Lines))

struct CommercialContract {
  std::string ContractNumber;
  std::string Date;
  double TotalAmount = 0;
  std::string Currency;
  std::string VendorName;
  std::string VendorTaxID;
  std::string VendorAddress;
  std::string VendorIBAN;
  std::string VendorBIC;
  std::string ClientName;
  std::string ClientTaxID;
  std::string ClientAddress;
  std::string ClientIBAN;
  std::string ClientBIC;
  std::string GoodsDescription;
  std::string PaymentTerms;
};
VEL_JSON_RECORD(CommercialContract, VEL_FIELD("contract_number", ContractNumber), VEL_FIELD("date", Date),
                VEL_FIELD("total_amount", TotalAmount), VEL_FIELD("currency", Currency),
                VEL_FIELD("vendor_name", VendorName), VEL_FIELD_OMIT("vendor_tax_id", VendorTaxID),
                VEL_FIELD("vendor_address", VendorAddress), VEL_FIELD("vendor_iban", VendorIBAN),
                VEL_FIELD("vendor_bic", VendorBIC), VEL_FIELD("client_name", ClientName),
                VEL_FIELD("client_tax_id", ClientTaxID), VEL_FIELD("client_address", ClientAddress),
                VEL_FIELD("client_iban", ClientIBAN), VEL_FIELD("client_bic", ClientBIC),
                VEL_FIELD("goods_description", GoodsDescription),
                VEL_FIELD_OMIT("payment_terms", PaymentTerms))

}  // namespace vel::phases
