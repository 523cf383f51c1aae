// Start-up of the native window, measured the way a user sees it: from
// starting vel-terminal to the page's first result drawn in its window, and
// the memory held once it is there. Runs the terminal (serving its own page
// on a free port) on a virtual X server of its own, several times, with one
// data folder, so the first run starts with an empty web profile and later
// runs with a warm one.
//
// "Drawn" is read from the X server's damage reports for the window: the
// result is in place at the last change of the window's pixels before they
// hold still for a second (changes smaller than 200 px², a text caret's
// blinking, do not count).
//
// usage: window-startup VEL_TERMINAL [RUNS]
#include <sys/select.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/fake_peer.h"
#include "window/xvfb.h"
// Last: Xlib's macros (Success, Status, Bool) would break the headers above.
#include "window/x_client.h"
#include <X11/extensions/Xdamage.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using vel::testing::ChildProcess;

const char* const kTitle = "VEL-TIRA Vovizaz · საქართველოს კლიენტის ტერმინალი (₾ GEL / ISO 20022 / TBC Bank)";
constexpr auto kQuiet = std::chrono::seconds(1);
constexpr auto kGiveUp = std::chrono::seconds(30);
constexpr int kCaretArea = 200;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Resident memory of one process in KiB (VmRSS), 0 when it is gone.
long rssKiB(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

// The processes whose parent is `pid` (WebKit's web and network processes).
std::vector<int> children(int pid) {
  std::vector<int> out;
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(e.path() / "stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    int ppid = 0;
    char state = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == pid) {
      out.push_back(std::stoi(name));
    }
  }
  return out;
}

struct Run {
  double mapped_ms = 0;  // the window on screen
  double drawn_ms = 0;   // the page's result drawn, pixels then still
  long window_kib = 0;   // the terminal's own process
  long helpers_kib = 0;  // WebKit's helper processes together
  bool ok = false;
};

Run measure(Display* dpy, vel::testing::XClient& x, const std::string& binary, const fs::path& dir,
            const std::string& display) {
  Run run;
  const Window root = DefaultRootWindow(dpy);
  XSelectInput(dpy, root, SubstructureNotifyMask);
  XSync(dpy, True);
  int damage_event = 0, damage_error = 0;
  XDamageQueryExtension(dpy, &damage_event, &damage_error);

  const int port = vel::testing::UnusedLoopbackPort();
  const auto start = Clock::now();
  ChildProcess terminal({binary, "-port", std::to_string(port)},
                        {{"DISPLAY", display},
                         {"WAYLAND_DISPLAY", std::nullopt},
                         {"GDK_BACKEND", "x11"},
                         {"LOCALAPPDATA", (dir / "appdata").string()},
                         {"HOME", dir.string()},
                         {"XDG_RUNTIME_DIR", (dir / "runtime").string()},
                         {"NO_AT_BRIDGE", "1"}},
                        (dir / "stdout").string(), (dir / "stderr").string());
  Window window = 0;
  Damage damage = 0;
  auto last_change = start;
  bool changed = false;
  while (Clock::now() - start < kGiveUp) {
    if (changed && Clock::now() - last_change >= kQuiet) break;
    while (XPending(dpy) > 0) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == MapNotify && window == 0 && x.Title(e.xmap.window) == kTitle) {
        window = e.xmap.window;
        run.mapped_ms = ms(Clock::now() - start);
        damage = XDamageCreate(dpy, window, XDamageReportRawRectangles);
      } else if (e.type == damage_event + XDamageNotify) {
        const auto* d = reinterpret_cast<XDamageNotifyEvent*>(&e);
        if (d->area.width * d->area.height >= kCaretArea) {
          last_change = Clock::now();
          changed = true;
        }
      }
    }
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(ConnectionNumber(dpy), &fds);
    timeval wait{0, 20000};
    select(ConnectionNumber(dpy) + 1, &fds, nullptr, nullptr, &wait);
  }
  if (window != 0 && changed) {
    run.ok = true;
    run.drawn_ms = ms(last_change - start);
    run.window_kib = rssKiB(terminal.pid());
    for (int child : children(terminal.pid())) run.helpers_kib += rssKiB(child);
  }
  if (damage != 0) XDamageDestroy(dpy, damage);
  XSelectInput(dpy, root, NoEventMask);
  if (window != 0) x.RequestClose(window);
  terminal.WaitExit(std::chrono::seconds(10));
  return run;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : (v[(v.size() - 1) / 2] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s VEL_TERMINAL [RUNS]\n", argv[0]);
    return 2;
  }
  const std::string binary = fs::absolute(argv[1]).string();
  const int runs = argc > 2 ? std::atoi(argv[2]) : 6;
  const fs::path dir = fs::temp_directory_path() / ("vel-window-startup-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "runtime");
  fs::permissions(dir / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  int code = 0;
  {
    vel::testing::Xvfb xvfb(dir);
    Display* dpy = xvfb.display().empty() ? nullptr : XOpenDisplay(xvfb.display().c_str());
    if (dpy == nullptr) {
      std::fprintf(stderr, "no virtual X server\n");
      fs::remove_all(dir);
      return 1;
    }
    vel::testing::XClient x(xvfb.display());
    std::vector<double> mapped, drawn, window_mib, helpers_mib;
    std::printf("run  window on screen  result drawn  RSS terminal  RSS WebKit helpers\n");
    for (int i = 0; i < runs; ++i) {
      Run r = measure(dpy, x, binary, dir, xvfb.display());
      if (!r.ok) {
        std::printf("%3d  no window or nothing drawn within %llds\n", i + 1,
                    static_cast<long long>(kGiveUp.count()));
        code = 1;
        continue;
      }
      std::printf("%3d  %12.0f ms  %9.0f ms  %9.1f MiB  %15.1f MiB%s\n", i + 1, r.mapped_ms, r.drawn_ms,
                  r.window_kib / 1024.0, r.helpers_kib / 1024.0, i == 0 ? "  (empty profile)" : "");
      if (i == 0) continue;
      mapped.push_back(r.mapped_ms);
      drawn.push_back(r.drawn_ms);
      window_mib.push_back(r.window_kib / 1024.0);
      helpers_mib.push_back(r.helpers_kib / 1024.0);
    }
    std::printf("median of runs 2-%d: window on screen %.0f ms, result drawn %.0f ms, RSS terminal %.1f MiB, "
                "WebKit helpers %.1f MiB\n",
                runs, median(mapped), median(drawn), median(window_mib), median(helpers_mib));
    XCloseDisplay(dpy);
  }
  fs::remove_all(dir);
  return code;
}
