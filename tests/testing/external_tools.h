// Running the real, independent tools that the document tests make and read
// their files with (rsvg-convert, zbarimg, ImageMagick, qpdf, Chromium), in
// a scratch folder of the test's own.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/files.h"

extern char** environ;

namespace vel::testing {

struct ToolRun {
  int ExitCode = -1;   // -1 when the tool could not be started or was killed
  std::string Output;  // what it wrote to standard output
};

// Runs argv[0] (looked up on PATH) with no shell in between; standard error
// is kept beside the output file for failure messages.
inline ToolRun RunTool(const std::vector<std::string>& argv, const std::filesystem::path& scratch) {
  const std::string out_path = (scratch / "tool.out").string();
  const std::string err_path = (scratch / "tool.err").string();
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&io, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&io, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ToolRun run;
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], &io, nullptr, args.data(), environ) == 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    if (WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&io);
  run.Output = ReadFile(out_path);
  if (run.ExitCode != 0) run.Output += ReadFile(err_path);
  return run;
}

// A fresh folder under the system's temporary folder, removed with the
// object.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vel-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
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
