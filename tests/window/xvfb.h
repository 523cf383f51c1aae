// A virtual X server for the window tests, on a display number it picks
// itself, ended with the object.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "testing/child_process.h"
#include "testing/files.h"

namespace vel::testing {

class Xvfb {
 public:
  // A 1920 × 1080 screen. display() is "" when the server did not come up
  // within a few seconds (no Xvfb on the machine, or it failed).
  explicit Xvfb(const std::filesystem::path& log_dir) {
    const std::string number_file = (log_dir / "xvfb-display").string();
    // -displayfd 1: Xvfb writes the display number it took to our file once
    // it accepts connections.
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                                 "-noreset"},
        ChildProcess::EnvChanges{}, number_file, (log_dir / "xvfb.log").string());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server_->Running() && std::chrono::steady_clock::now() < deadline) {
      const std::string text = ReadFile(number_file);
      if (!text.empty() && text.back() == '\n') {
        display_ = ":" + text.substr(0, text.size() - 1);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  const std::string& display() const { return display_; }

 private:
  std::unique_ptr<ChildProcess> server_;
  std::string display_;
};

}  // namespace vel::testing
