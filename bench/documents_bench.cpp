// Real-world documents: the scannable payment QR code per payment, reading
// the QR code of a one-megapixel photo, and the text of a one-page invoice
// printed by Chromium, through poppler and through the plain operator scan.
// The photo and the PDF are made once at start-up by the same tools as the
// tests (librsvg, ImageMagick, Chromium).
#include <benchmark/benchmark.h>
#include <qrencode.h>

#include <cstdio>
#include <map>
#include <string>

#include "fixtures/sample_payments.h"
#include "phases/document_text.h"
#include "phases/image_qr.h"
#include "phases/qr_code.h"
#include "phases/qr_payload.h"
#include "phases/sample_documents.h"
#include "testing/real_documents.h"

namespace {

using namespace vel;

// Built once; a tool failure ends the run with its reason.
struct madeDocuments {
  std::map<std::string, std::string> photos;  // "photo.png", "photo.jpg": about 1000 x 1000 pixels
  std::string invoicePDF;
  madeDocuments() {
    testing::ScratchDir dir;
    const std::string epc = phases::SampleTexts().at("QR_EPC_DE");
    std::string why;
    for (const char* kind : {"photo.png", "photo.jpg"}) {
      photos[kind] = testing::QRPicture(epc, kind, dir, &why, 580);
      if (!why.empty()) fail(why);
    }
    const std::string html = dir.file("invoice.html");
    testing::WriteFile(html, testing::InvoiceHTML(phases::SampleTexts().at("RAW_INV_DE"), "en"));
    invoicePDF = testing::PrintToPDF(html, dir.file("invoice.pdf"), dir, &why);
    if (!why.empty()) fail(why);
  }
  [[noreturn]] static void fail(const std::string& why) {
    std::fprintf(stderr, "documents_bench: %s\n", why.c_str());
    std::exit(1);
  }
};

const madeDocuments& documents() {
  static const madeDocuments made;
  return made;
}

// Encoding and drawing the code of each sample payment's EPC payload.
// The EPC payload of the sample payment the benchmark's argument names,
// which also labels the benchmark.
std::string samplePayload(benchmark::State& state) {
  const char* code = fixtures::kSamplePaymentCodes[static_cast<size_t>(state.range(0))];
  const auto payment = fixtures::SamplePayment(code);
  std::string payload = phases::BuildPaymentQRPayload(&*payment);
  state.SetLabel(std::string(code) + ", " + std::to_string(payload.size()) + " bytes");
  return payload;
}

void BM_ScannableQRCode(benchmark::State& state) {
  const std::string payload = samplePayload(state);
  for (auto _ : state) {
    Result<std::string> svg = phases::BuildScannableQRCodeSVG(payload);
    if (!svg.ok()) state.SkipWithError(svg.message().c_str());
    benchmark::DoNotOptimize(svg);
  }
}
BENCHMARK(BM_ScannableQRCode)->DenseRange(0, fixtures::kSamplePaymentCodes.size() - 1)->Unit(benchmark::kMicrosecond);

// The encoder library choosing the mask itself (its own search, module by
// module), on the same payloads: what the code above replaced.
void BM_ScannableQRCodeLibraryMaskSearch(benchmark::State& state) {
  const std::string payload = samplePayload(state);
  for (auto _ : state) {
    QRcode* symbol = QRcode_encodeData(static_cast<int>(payload.size()),
                                       reinterpret_cast<const unsigned char*>(payload.data()), 0, QR_ECLEVEL_M);
    if (symbol == nullptr) state.SkipWithError("the library refused the payload");
    benchmark::DoNotOptimize(symbol);
    QRcode_free(symbol);
  }
}
BENCHMARK(BM_ScannableQRCodeLibraryMaskSearch)
    ->DenseRange(0, fixtures::kSamplePaymentCodes.size() - 1)
    ->Unit(benchmark::kMicrosecond);

// Decoding the picture and finding its code. Arg 0: PNG, 1: JPEG.
void BM_ImageQRDecode(benchmark::State& state) {
  const std::string& photo = documents().photos.at(state.range(0) == 0 ? "photo.png" : "photo.jpg");
  for (auto _ : state) {
    auto texts = phases::readQRCodesFromImage(photo);
    if (!texts.ok() || texts->empty()) state.SkipWithError("no code read");
    benchmark::DoNotOptimize(texts);
  }
  state.SetLabel(std::to_string(photo.size() / 1024) + " KiB");
}
BENCHMARK(BM_ImageQRDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// poppler in this process: the reading itself.
void BM_PDFTextPoppler(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(phases::extractTextWithPoppler(documents().invoicePDF));
}
BENCHMARK(BM_PDFTextPoppler)->Unit(benchmark::kMicrosecond);

// What the intake pays: poppler in its bounded child process.
void BM_PDFTextBoundedChild(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(phases::extractPDFText(documents().invoicePDF));
}
BENCHMARK(BM_PDFTextBoundedChild)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The plain operator scan on the same file (it finds no text there and
// returns the file itself).
void BM_PDFTextOperatorScan(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(phases::extractTextFromPDFBytes(documents().invoicePDF));
}
BENCHMARK(BM_PDFTextOperatorScan)->Unit(benchmark::kMicrosecond);

}  // namespace
