// The three files a complete sandbox run leaves in the Downloads folder: a
// readable text report (CR LF lines), the whole report as JSON, and the SOAP
// movements query.
#pragma once

#include <string>

#include "client/tbc_connector.h"

namespace vel::bank {

inline constexpr const char* kSandboxTextReportName = "TBC-Bank-Sandbox-Report.txt";
inline constexpr const char* kSandboxJSONReportName = "TBC-Bank-Sandbox-Report.json";
inline constexpr const char* kSandboxSOAPName = "TBC-Bank-SOAP-Envelope.xml";

// Writes the three files (text, then XML, then JSON, which already names the
// three paths) and records their paths in the report. Does nothing for an
// absent report or without a Downloads folder; write failures are ignored.
void SaveReportToDownloads(LiveSandboxReport* report, const std::string& client_id);

// The text report: header with the gateway, the time, the registered
// application identifier and the masked client ID, one numbered line per
// step that produced something, the movements, then the SOAP query.
std::string SandboxTextReport(const LiveSandboxReport& report, const std::string& client_id);

// The client ID as the reports show it: its first and last four characters
// around "****" when it is long enough that this hides most of it, else
// only "****".
std::string MaskClientID(const std::string& client_id);

}  // namespace vel::bank
