// The audit chain's checkpoint: its length and newest entry hash, kept in a
// small file outside the database and rewritten (whole, in one step) after
// each commit. The chain may grow past it (other services append to a shared
// book), but must hold it as a prefix: a chain shorter than its checkpoint,
// or with another entry where the checkpoint's head was, lost its tail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "support/json.h"
#include "support/result.h"

namespace vel::officer {

struct ChainCheckpoint {
  int64_t Length = 0;
  std::string HeadHash;
};
VEL_JSON_RECORD(ChainCheckpoint, VEL_FIELD("length", Length), VEL_FIELD("head_hash", HeadHash))

// The checkpoint in the file; nothing when the file does not exist.
Result<std::optional<ChainCheckpoint>> ReadCheckpoint(const std::string& path);

Status WriteCheckpoint(const std::string& path, const ChainCheckpoint& checkpoint);

}  // namespace vel::officer
