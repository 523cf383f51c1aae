// Running the real, independent tools that the document tests make and read
// their files with (rsvg-convert, zbarimg, ImageMagick, qpdf, Chromium), in
// a scratch folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/files.h"

namespace vel::testing {

struct ToolRun {
  int ExitCode = -1;   // -1 when the tool could not be started
  std::string Output;  // what it wrote to standard output
};

// Runs argv[0] (looked up on PATH) with no shell in between and waits for
// its end; standard error is kept beside the output file for failure
// messages.
inline ToolRun RunTool(const std::vector<std::string>& argv, const std::filesystem::path& scratch) {
  const std::string out_path = (scratch / "tool.out").string();
  const std::string err_path = (scratch / "tool.err").string();
  ToolRun run;
  ChildProcess tool(argv, {}, out_path, err_path);
  if (tool.started()) run.ExitCode = tool.WaitExit(std::chrono::hours(24)).value_or(-1);
  run.Output = ReadFile(out_path);
  if (run.ExitCode != 0) run.Output += ReadFile(err_path);
  return run;
}

// The first of the tools that cannot run on this system, with the reason;
// "" when all can.
inline std::string UnavailableTool(std::initializer_list<std::string> tools) {
  for (const std::string& tool : tools) {
    if (std::string why = ToolUnavailable(tool); !why.empty()) return why;
  }
  return "";
}

// Skips the test, naming the tool, when one of the tools it needs cannot run
// on this system.
#define VEL_SKIP_WITHOUT_TOOLS(...)                                                               \
  if (const std::string vel_missing_tool = ::vel::testing::UnavailableTool({__VA_ARGS__});        \
      !vel_missing_tool.empty())                                                                  \
  GTEST_SKIP() << vel_missing_tool

// A fresh folder under the system's temporary folder that only its owner
// may enter, removed with the object.
class ScratchDir {
 public:
  ScratchDir() {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const auto candidate = std::filesystem::temp_directory_path() / ("vel-test-" + std::to_string(random()));
      std::error_code error;
      if (std::filesystem::create_directory(candidate, error)) {
        std::filesystem::permissions(candidate, std::filesystem::perms::owner_all, error);
        path_ = candidate;
      }
    }
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace vel::testing
