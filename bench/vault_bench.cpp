// Envelope signing: one SignEnvelope per executed payment is the pipeline's
// floor, so it is measured against the machine's raw RSA-2048 signing rate
// (bench/load/openssl_rsa2048.sh runs `openssl speed` for that figure).
#include <benchmark/benchmark.h>

#include "m2m/vault.h"

namespace {

using namespace vel::m2m;

// A pain.001 message of typical size (about 5 KB).
const std::string& painPayload() {
  static const std::string payload = [] {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document>\n";
    while (s.size() < 5000) s += "  <CdtTrfTxInf><Amt><InstdAmt Ccy=\"EUR\">12500.75</InstdAmt></Amt></CdtTrfTxInf>\n";
    return s + "</Document>\n";
  }();
  return payload;
}

const Vault& benchVault() {
  static const Vault vault = [] {
    vel::support::Settings s;
    s.Set(vel::support::setting::kVaultSecretTBCGateway, "BENCH-ONLY-SECRET-0000000000");
    return Vault(ShippedKeyEntries(s), DefaultKeyEntry(s), SigningKey::Generate());
  }();
  return vault;
}

M2MRoutingPlan threeHopPlan() {
  M2MRoutingPlan p;
  p.SenderBIC = "TBCBGE22";
  p.CorrespondentBIC = "CITIUS33";
  p.ReceiverBIC = "CHASUS33";
  p.Currency = "USD";
  p.ClearingChannel = kChannelCorrespondent;
  for (const char* bic : {"TBCBGE22", "CITIUS33", "CHASUS33"}) p.Hops.push_back(RoutingHop{1, "", bic, "", "", "", ""});
  return p;
}

// Whole envelope: SHA-256, RFC 3230 digest, HMAC and one RS256 signature.
// With 2 threads the vault is shared as it is between request threads.
void BM_SignEnvelope(benchmark::State& state) {
  const Vault& v = benchVault();
  const M2MRoutingPlan plan = threeHopPlan();
  for (auto _ : state) benchmark::DoNotOptimize(v.SignEnvelope("MSG-20261215-000042", painPayload(), plan));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SignEnvelope)->UseRealTime();
BENCHMARK(BM_SignEnvelope)->Threads(2)->UseRealTime();

// The RS256 signature alone, for the envelope's overhead above it.
void BM_RS256Sign(benchmark::State& state) {
  static const auto key = SigningKey::Generate();
  for (auto _ : state) benchmark::DoNotOptimize(key->SignRS256("digest: SHA-256=...\nx-request-id: IDEMP-1\ndate: t"));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RS256Sign)->UseRealTime();
BENCHMARK(BM_RS256Sign)->Threads(2)->UseRealTime();

}  // namespace
