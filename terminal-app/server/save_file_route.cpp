// Saving a generated file to the user's Downloads folder.
#include <string>

#include "client/downloads.h"
#include "server/handlers.h"

namespace vel::app {

namespace {

struct SaveFileRequest {
  std::string Filename;
  std::string Content;
};
VEL_JSON_RECORD(SaveFileRequest, VEL_FIELD("filename", Filename), VEL_FIELD("content", Content))

}  // namespace

void handleSaveFile(const ApiRequest& req, ApiResponse& res) {
  SaveFileRequest in;
  if (Status st = decodeBody(req, in); !st.ok()) {
    writeError(res, 400, st.message());
    return;
  }
  auto saved = bank::SaveArbitraryFileToDownloads(in.Filename, in.Content);
  if (!saved.ok()) {
    writeError(res, 500, saved.message());
    return;
  }
  // The name actually written, so the page never shows a name that differs
  // from the file in Downloads.
  writeJSON(res, 200,
            json::Object().Set("ok", true).Set("path", *saved).Set("name", bank::DownloadFileName(in.Filename)));
}

}  // namespace vel::app
