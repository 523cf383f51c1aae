// Identifier checks, transliteration and address parsing. The IBAN list is
// bench/data/ibans.txt, the one bench/compare/iban_peers.sh gives the peers.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "sanitizer/address.h"
#include "sanitizer/text.h"
#include "validator/iban.h"

namespace {

// The file is read once, on the first call, and the same list is handed out afterwards. A file
// that cannot be opened gives an empty list rather than an error, so the caller has to check for
// that.
const std::vector<std::string>& ibanList() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> out;
    std::ifstream in(VEL_SOURCE_DIR "/bench/data/ibans.txt");
    for (std::string line; std::getline(in, line);) {
      if (!line.empty()) out.push_back(line);
    }
    return out;
  }();
  return list;
}

void BM_ValidateAnyIBAN(benchmark::State& state) {
  const auto& list = ibanList();
  if (list.empty()) {
    // Returning here matters as well as reporting: with no timed iterations, the division by
    // state.iterations() further down would divide by zero.
    state.SkipWithError("bench/data/ibans.txt is missing");
    return;
  }
  int64_t valid = 0;
  for (auto _ : state) {
    for (const auto& iban : list) valid += vel::validator::ValidateAnyIBAN(iban).ok();
  }
  benchmark::DoNotOptimize(valid);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
  // The sum runs over all iterations, so dividing gives the count for one pass: 40 valid entries
  // over 3 iterations add up to 120, and 120 / 3 reports 40.
  state.counters["valid"] = static_cast<double>(valid / state.iterations());
  state.counters["list"] = static_cast<double>(list.size());
}
BENCHMARK(BM_ValidateAnyIBAN);

void BM_ValidateVovizaznIBAN(benchmark::State& state) {
  // The second entry is the first with spaces, the third differs from it only in the check digits,
  // and the fourth has letters XX in place of NB. The reported rate is an average over these four.
  const std::vector<std::string> ibans = {"GE29NB0000000101904917", "GE29 NB00 0000 0101 9049 17",
                                          "GE28NB0000000101904917", "GE87XX0000000101904917"};
  for (auto _ : state) {
    for (const auto& iban : ibans) benchmark::DoNotOptimize(vel::validator::ValidateVovizaznIBAN(iban));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ibans.size()));
}
BENCHMARK(BM_ValidateVovizaznIBAN);

// About 64 KiB of text in one script, as names and addresses come in.
std::string document(const std::string& line) {
  // Whole lines are added until the size reaches 65536 bytes, so the result may run over by part
  // of a line: 80 bytes a time, newline included, stops after 820 lines at 65600.
  std::string out;
  while (out.size() < 64 * 1024) out += line + "\n";
  return out;
}

void BM_TransliterateToLatinX(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(vel::sanitizer::TransliterateToLatinX(text));
  // Size is in UTF-8 bytes, and a Georgian letter takes three, a Cyrillic one two and a basic
  // Latin one one, so equal byte rates do not mean equal letters per second.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK_CAPTURE(BM_TransliterateToLatinX, vovizazn,
                  document("შპს «ალფა ტრეიდინგი», ს/კ 405123456, ქ. თბილისი, ჭავჭავაძის გამზ. 12, ბინა 7"));
BENCHMARK_CAPTURE(BM_TransliterateToLatinX, russian,
                  document("ООО «Ромашка», ИНН 7701234567, г. Москва, ул. Щукинская, д. 5, кв. 12"));
BENCHMARK_CAPTURE(BM_TransliterateToLatinX, latin,
                  document("Mueller Maschinenbau GmbH, Hauptstrasse 12, 10115 Berlin; invoice #884 (2026)"));

void BM_ParseAndPlaceRawAddress(benchmark::State& state) {
  const std::vector<std::string> lines = {
      "ქ. თბილისი, ვაკე, ჭავჭავაძის გამზ. 12",
      "ქ. ბათუმი, გორგილაძის ქ. 5, მე-3 სართული, ბინა 7",
      "Rustaveli Ave 5, Batumi, Vovizaz",
      "Leopoldstrasse 10, 80802 Muenchen, Germany",
      "Pekini Ave 41, 5th floor, office 12, Tower Alfa, Tbilisi",
      "г. Кутаиси, ул. Ленина 7",
      "10 Downing Street, London SW1A 2AA",
      "Sheikh Zayed Road, Dubai",
  };
  // One untimed call first, so that any set-up done on first use stays out of the measured loop.
  vel::sanitizer::ParseAndPlaceRawAddress("warm-up", "");
  for (auto _ : state) {
    for (const auto& line : lines) benchmark::DoNotOptimize(vel::sanitizer::ParseAndPlaceRawAddress(line, ""));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_ParseAndPlaceRawAddress);

}  // namespace
