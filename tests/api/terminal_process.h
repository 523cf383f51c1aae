// The terminal as a program of its own for the HTTP-level tests, when the
// test run names one:
//   VEL_TEST_TERMINAL           the program, e.g. build/vel-terminal
//   VEL_TEST_TERMINAL_LAUNCHER  what starts it, words split at spaces (e.g.
//                               "wine"); none when the program runs directly
// It is started `-headless -port <free loopback port>` with the settings the
// test process has installed, written to a settings file that
// VEL_SETTINGS_FILE names, and with the test's environment. One program
// serves the run's tests one after the other, as one in-process router
// would, and it is started anew whenever a test's settings or environment
// differ from those it was started with. A program whose
// name ends in ".exe" is a Windows program under Wine: the paths it is given
// and the paths in its answers are Windows paths on Wine's Z: drive, which
// maps to the root folder.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/settings.h"
#include "support/strings.h"
#include "testing/child_process.h"
#include "testing/fake_peer.h"
#include "testing/files.h"

namespace vel::testing {

struct TerminalProgram {
  std::vector<std::string> command;  // the launcher's words, then the program
  bool windows_paths = false;

  // The program the environment names; nothing when the tests run the
  // terminal's router in their own process.
  static std::optional<TerminalProgram> FromEnvironment() {
    const char* program = std::getenv("VEL_TEST_TERMINAL");
    if (program == nullptr || *program == '\0') return std::nullopt;
    TerminalProgram p;
    if (const char* launcher = std::getenv("VEL_TEST_TERMINAL_LAUNCHER")) {
      std::istringstream words(launcher);
      for (std::string w; words >> w;) p.command.push_back(w);
    }
    p.command.emplace_back(program);
    p.windows_paths = support::HasSuffix(support::ToLower(program), ".exe");
    return p;
  }

  // A path of this process as the program names it.
  std::string ProgramPath(const std::string& local) const {
    if (!windows_paths || local.empty() || local[0] != '/') return local;
    std::string out = "Z:" + local;
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
  }
  // A path the program named, as this process names it (Z: paths only;
  // anything else stays as it was).
  std::string LocalPath(const std::string& program_path) const {
    if (!windows_paths || program_path.size() < 3 || (program_path[0] != 'Z' && program_path[0] != 'z') ||
        program_path[1] != ':' || program_path[2] != '\\') {
      return program_path;
    }
    std::string out = program_path.substr(2);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
  }
};

class TerminalProcess {
 public:
  explicit TerminalProcess(TerminalProgram program)
      : program_(std::move(program)),
        dir_(std::filesystem::temp_directory_path() / ("vel-terminal-process-" + std::to_string(std::random_device{}()))) {
    std::filesystem::create_directories(dir_);
  }
  ~TerminalProcess() {
    stop();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  TerminalProcess(const TerminalProcess&) = delete;
  TerminalProcess& operator=(const TerminalProcess&) = delete;

  // The port of a program that runs with the settings and the environment
  // the test has now: it is started on first use, and again whenever either
  // changed since (a test may install settings or set a variable after its
  // server was made). A program that ended on its own fails the test.
  int Port() {
    std::lock_guard<std::mutex> lock(mu_);
    if (child_ && !child_->Running()) {
      ADD_FAILURE() << "the terminal ended with exit code " << child_->WaitExit(std::chrono::milliseconds(0)).value_or(-1)
                    << Output();
      child_.reset();
    }
    Launch wanted = currentLaunch();
    if (!child_ || wanted != launch_) {
      stop();
      launch_ = std::move(wanted);
      start();
    }
    return port_;
  }

  const TerminalProgram& program() const { return program_; }

  // The program's standard output and error, their last lines when long.
  std::string Output() const {
    auto tail = [](const std::string& path) {
      const std::string text = ReadFile(path);
      return text.size() > 4000 ? "..." + text.substr(text.size() - 4000) : text;
    };
    return "\n--- the terminal's standard output ---\n" + tail(outPath()) +
           "--- the terminal's standard error ---\n" + tail(errPath());
  }

 private:
  // Everything a start hands the program; a start is due when it changes.
  struct Launch {
    std::string settings_file_text;
    ChildProcess::EnvChanges env;
    std::vector<std::string> test_environment;
    bool operator!=(const Launch& o) const {
      return settings_file_text != o.settings_file_text || env != o.env || test_environment != o.test_environment;
    }
  };

  Launch currentLaunch() const {
    Launch l;
    const auto settings = support::CurrentSettings();
    for (const auto& spec : support::KnownSettings()) {
      const std::string value = settings->Get(spec.key);
      // The installed settings are all the program gets: no override from
      // the test's environment.
      l.env[support::SettingEnvName(spec.key)] = std::nullopt;
      if (value.empty()) continue;
      // The file trims values and ends them at the line; a value it cannot
      // carry goes as the key's override instead.
      if (support::TrimSpace(value) == value && value.find_first_of("\r\n") == std::string::npos) {
        l.settings_file_text += std::string(spec.key) + " = " + value + "\n";
      } else {
        l.env[support::SettingEnvName(spec.key)] = value;
      }
    }
    l.env["VEL_SETTINGS_FILE"] = program_.ProgramPath((dir_ / "settings.conf").string());
    if (const char* profile = std::getenv("USERPROFILE")) l.env["USERPROFILE"] = program_.ProgramPath(profile);
    for (char** e = environ; *e != nullptr; ++e) l.test_environment.emplace_back(*e);
    std::sort(l.test_environment.begin(), l.test_environment.end());
    return l;
  }

  void start() {
    std::ofstream(dir_ / "settings.conf", std::ios::binary | std::ios::trunc) << launch_.settings_file_text;
    port_ = UnusedLoopbackPort();
    std::vector<std::string> argv = program_.command;
    argv.insert(argv.end(), {"-headless", "-port", std::to_string(port_)});
    child_ = std::make_unique<ChildProcess>(argv, launch_.env, outPath(), errPath());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (child_->Running() && std::chrono::steady_clock::now() < deadline) {
      httplib::Client c("127.0.0.1", port_);
      c.set_connection_timeout(0, 200000);
      if (auto r = c.Get("/api/ge/banks"); r && r->status == 200) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "the terminal " << argv.back() << " did not answer on port " << port_
                  << (child_->Running() ? " within a minute" : ": it ended") << Output();
  }

  void stop() { child_.reset(); }

  std::string outPath() const { return (dir_ / "stdout.txt").string(); }
  std::string errPath() const { return (dir_ / "stderr.txt").string(); }

  TerminalProgram program_;
  std::filesystem::path dir_;
  std::mutex mu_;
  Launch launch_;
  std::unique_ptr<ChildProcess> child_;
  int port_ = 0;
};

// The program the test run names, shared by all its servers; nullptr when
// the tests run the router in their own process.
inline TerminalProcess* SharedTerminalProcess() {
  static const std::unique_ptr<TerminalProcess> shared = []() -> std::unique_ptr<TerminalProcess> {
    auto program = TerminalProgram::FromEnvironment();
    return program ? std::make_unique<TerminalProcess>(std::move(*program)) : nullptr;
  }();
  return shared.get();
}

}  // namespace vel::testing
