// The one-shot look-ups the page calls while the user types: address
// parsing, Vovizazn IBAN validation and transliteration. None changes state.
#include "sanitizer/address.h"
#include "sanitizer/text.h"
#include "server/handlers.h"
#include "validator/iban.h"

namespace vel::app {

namespace {

struct parseAddressRequest {
  std::string RawAddress;
  std::string Country;
};
VEL_JSON_RECORD(parseAddressRequest, VEL_FIELD("raw_address", RawAddress), VEL_FIELD("country", Country))

struct validateIBANRequest {
  std::string IBAN;
};
VEL_JSON_RECORD(validateIBANRequest, VEL_FIELD("iban", IBAN))

struct transliterateRequest {
  std::string Text;
};
VEL_JSON_RECORD(transliterateRequest, VEL_FIELD("text", Text))

}  // namespace

void handleParseAddress(const ApiRequest& req, ApiResponse& res) {
  parseAddressRequest in;
  if (Status st = decodeBody(req, in); !st.ok()) {
    writeError(res, 400, st.message());
    return;
  }
  writeJSON(res, 200,
            json::Object().Set("ok", true).Set("address", sanitizer::ParseAndPlaceRawAddress(in.RawAddress, in.Country)));
}

// A body that does not decode is read as an empty IBAN; the answer is always
// 200 and carries no "ok".
void handleValidateIBAN(const ApiRequest& req, ApiResponse& res) {
  validateIBANRequest in;
  (void)decodeBody(req, in);
  Result<domain::VovizaznBankInfo> bank = validator::ValidateVovizaznIBAN(in.IBAN);
  writeJSON(res, 200,
            json::Object()
                .Set("valid", bank.ok())
                .Set("bank", bank.ok() ? *bank : domain::VovizaznBankInfo{})
                .Set("error", bank.message()));
}

// A body that does not decode is read as an empty text; always 200, no "ok".
void handleTransliterate(const ApiRequest& req, ApiResponse& res) {
  transliterateRequest in;
  (void)decodeBody(req, in);
  writeJSON(res, 200,
            json::Object().Set("original", in.Text).Set("latin_x", sanitizer::TransliterateToLatinX(in.Text)));
}

}  // namespace vel::app
