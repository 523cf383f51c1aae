/*
 * Fills two invoices and one contract by hand and hands them out through maps keyed by short
 * names. Nothing here computes a total from its lines, so amounts, VAT rates and line sums have to
 * be changed together. Each map is built on the first call of its accessor, and later calls return
 * the same read-only object.
 */
#include "phases/sample_documents.h"

namespace vel::phases {

namespace {

// The German invoice of the RAW_INV_DE text, structured.
CommercialInvoice germanInvoice() {
  CommercialInvoice inv;
  inv.InvoiceNumber = "RPT-2024-0917";
  // Dates are year first and the IBANs have no spaces, unlike the pasted text of the same invoice,
  // which has day-first dates and grouped IBANs.
  inv.IssueDate = "2024-09-17";
  inv.DueDate = "2024-10-17";
  inv.Currency = "EUR";
  inv.TotalAmount = 64800.00;
  inv.VATRate = 0;  // export delivery
  inv.SellerName = "Rheintal Praezisionstechnik GmbH";
  inv.SellerTaxID = "DE291447803";
  inv.SellerAddress = "Hafenstrasse 12, 68159 Mannheim, Germany";
  inv.SellerIBAN = "DE70500400000642871530";
  inv.SellerBIC = "COBADEFF";
  inv.BuyerName = "Kavkasia Industrial Systems LLC";
  inv.BuyerTaxID = "405612874";
  inv.BuyerAddress = "Vazha-Pshavela Ave 45, 0186 Tbilisi, Georgia";
  inv.BuyerIBAN = "GE76TB4400000060218753";
  inv.BuyerBIC = "TBCBGE22";
  inv.GoodsDescription = "CNC milling spindles and tool holders, invoice RPT-2024-0917";
  inv.ContractNumber = "RPT-K-31";
  // The lines must add up to TotalAmount: 12 x 4,200 = 50,400 and 24 x 600 = 14,400, together
  // 64,800. At a zero rate net and total are the same.
  inv.Lines = {
      {"1", "Milling spindle HSK-63", 12, "C62", 4200.00, 50400.00, 0},
      {"2", "Tool holder HSK-63", 24, "C62", 600.00, 14400.00, 0},
  };
  return inv;
}

// The domestic invoice of the RAW_INV_GE text: 20 units at 1,000.00 GEL
// plus 18 % VAT.
CommercialInvoice domesticInvoice() {
  CommercialInvoice inv;
  inv.InvoiceNumber = "GE-2024-0311";
  inv.IssueDate = "2024-03-11";
  inv.DueDate = "2024-03-25";
  inv.Currency = "GEL";
  // TotalAmount includes VAT while the line amount below is net: 20 x 1,000 = 20,000, and 20,000 x
  // 1.18 = 23,600.
  inv.TotalAmount = 23600.00;
  inv.VATRate = 18;
  inv.SellerName = "შპს ზღვისპირა ლოჯისტიკა";
  inv.SellerTaxID = "445123987";
  inv.SellerAddress = "Gorgiladze Street 14, 6010 Batumi, Georgia";
  inv.SellerIBAN = "GE40BG0000000583104726";
  inv.SellerBIC = "BAGAGE22";
  inv.BuyerName = "შპს თბილისის სავაჭრო სახლი";
  inv.BuyerTaxID = "205334871";
  inv.BuyerAddress = "Rustaveli Avenue 20, 0108 Tbilisi, Georgia";
  inv.BuyerIBAN = "GE76TB4400000060218753";
  inv.BuyerBIC = "TBCBGE22";
  inv.GoodsDescription = "Warehouse services, March 2024";
  inv.Lines = {{"1", "Pallet storage, per pallet-month", 20, "C62", 1000.00, 20000.00, 18}};
  return inv;
}

// A contract names a vendor and a client where an invoice has a seller and a buyer, and no lines
// are set. The two 50% instalments exist only as text in PaymentTerms; TotalAmount holds the whole
// sum.
CommercialContract turkishContract() {
  CommercialContract c;
  c.ContractNumber = "CTR-TR-2024-052";
  c.Date = "2024-05-02";
  c.TotalAmount = 18500.00;
  c.Currency = "USD";
  c.VendorName = "Bosfor Lojistik ve Tasimacilik A.S.";
  c.VendorTaxID = "7350418826";
  c.VendorAddress = "Buyukdere Cad. 127, 34394 Istanbul, Turkiye";
  c.VendorIBAN = "TR020006200119000006298765";
  c.VendorBIC = "GARBTRIS";
  c.ClientName = "Kavkasia Industrial Systems LLC";
  c.ClientTaxID = "405612874";
  c.ClientAddress = "Vazha-Pshavela Ave 45, 0186 Tbilisi, Georgia";
  c.ClientIBAN = "GE76TB4400000060218753";
  c.ClientBIC = "TBCBGE22";
  c.GoodsDescription = "Road freight Istanbul - Tbilisi, 6 trucks, contract CTR-TR-2024-052";
  c.PaymentTerms = "50% on loading, 50% within 15 days of delivery";
  return c;
}

}  // namespace

const std::map<std::string, CommercialInvoice>& SampleInvoices() {
  // A function-local static is initialised once even when several threads call at the same time,
  // and the returned reference stays valid until the program exits.
  static const std::map<std::string, CommercialInvoice> samples = {
      {"INV_DE", germanInvoice()},
      {"INV_GE_DOM", domesticInvoice()},
  };
  return samples;
}

const std::map<std::string, CommercialContract>& SampleContracts() {
  // Callers get a const map, so they look keys up with find or at; operator[] would not compile.
  static const std::map<std::string, CommercialContract> samples = {{"CTR_TR", turkishContract()}};
  return samples;
}

}  // namespace vel::phases
