// The route handlers, one group per file: page and bank list, reference and
// look-up, processing, document intake, bank and officer, accounting import.
#pragma once

#include "server/http.h"

namespace vel::app {

// Page and bank list.
void servePage(const ApiRequest& req, ApiResponse& res);
void serveBankList(const ApiRequest& req, ApiResponse& res);

// Reference data and look-ups.
void serveReferenceData(const ApiRequest& req, ApiResponse& res);
void handleLookupBIC(const ApiRequest& req, ApiResponse& res);
void handleParseAddress(const ApiRequest& req, ApiResponse& res);
void handleValidateIBAN(const ApiRequest& req, ApiResponse& res);
void handleTransliterate(const ApiRequest& req, ApiResponse& res);

// Processing.
void handleProcess(const ApiRequest& req, ApiResponse& res);
void serveM2MStatus(const ApiRequest& req, ApiResponse& res);

// Document intake.
void handleParseInvoice(const ApiRequest& req, ApiResponse& res);
void handleLoadDoc(const ApiRequest& req, ApiResponse& res);

// Bank and officer-side service.
void handleTBCMovements(const ApiRequest& req, ApiResponse& res);
void handleSaveFile(const ApiRequest& req, ApiResponse& res);
void handleDispatchOfficer(const ApiRequest& req, ApiResponse& res);
void serveOfficerStatus(const ApiRequest& req, ApiResponse& res);
void handleOfficerSandboxSync(const ApiRequest& req, ApiResponse& res);

// Accounting import.
void handle1CImport(const ApiRequest& req, ApiResponse& res);
void handle1CImportBatch(const ApiRequest& req, ApiResponse& res);

}  // namespace vel::app
