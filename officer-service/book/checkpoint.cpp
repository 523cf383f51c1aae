/*
 * Loads and saves the audit chain's checkpoint as JSON text, handing parse and write failures back
 * to the caller as errors.
 */
#include "book/checkpoint.h"

#include <fstream>
#include <sstream>

#include "platform/platform.h"

namespace vel::officer {

Result<std::optional<ChainCheckpoint>> ReadCheckpoint(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::optional<ChainCheckpoint>();
  std::ostringstream text;
  text << in.rdbuf();
  ChainCheckpoint checkpoint;
  // A file that opens but does not parse is an error, so a damaged checkpoint is not mistaken for
  // none.
  if (Status s = json::Unmarshal(text.str(), checkpoint); !s) {
    return WrapError("audit checkpoint " + path + " is unreadable", s.error());
  }
  return std::optional<ChainCheckpoint>(checkpoint);
}

Status WriteCheckpoint(const std::string& path, const ChainCheckpoint& checkpoint) {
  return platform::WriteWholeFile(path, json::Marshal(checkpoint) + "\n");
}

}  // namespace vel::officer
