// Start-up of the native window, measured the way a user sees it: from
// starting vel-terminal to the page's first result drawn in its window, and
// the memory held once it is there. Runs the terminal (serving its own page
// on a free port) on a virtual X server of its own, several times, with one
// data folder, so the first run starts with an empty web profile and later
// runs with a warm one.
//
// "Drawn" is read from the window's pixels: the result is in place at their
// last change before they hold still for a second while showing more than
// one flat colour. The pixels are read (at most every 50 ms) only after the
// X server reports damage to the window; WebKit repaints whole frames that
// often look the same, so a change is a change of the pixels, not a damage
// report, and one of at least 1% of them (a scroll bar fading in or out, a
// blinking caret, are not the page's result). CPU time is that of the terminal and of WebKit's helper processes
// up to that point, which a loaded machine does not inflate the way it does
// wall-clock time.
//
// usage: window-startup VEL_TERMINAL [RUNS]
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/fake_peer.h"
#include "window/xvfb.h"
// Last: Xlib's macros (Success, Status, Bool) would break the headers above.
#include "window/x_client.h"
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using vel::testing::ChildProcess;

const char* const kTitle = "VEL-TIRA Vovizaz · საქართველოს კლიენტის ტერმინალი (₾ GEL / ISO 20022 / TBC Bank)";
constexpr auto kQuiet = std::chrono::seconds(1);
constexpr auto kGiveUp = std::chrono::seconds(30);
constexpr auto kGrabEvery = std::chrono::milliseconds(50);

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One memory figure of a process in KiB: "VmRSS:" from status (resident),
// "Pss:" from smaps_rollup (resident, shared pages split among their users);
// 0 when the process is gone.
long memoryKiB(int pid, const char* file, const char* key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + std::strlen(key), nullptr, 10);
  }
  return 0;
}

// User and system CPU time of one process so far, in milliseconds.
double cpuMs(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 2));
  std::string skip;
  for (int i = 3; i < 14; ++i) fields >> skip;  // state .. cmajflt
  long long utime = 0, stime = 0;
  fields >> utime >> stime;
  return 1000.0 * static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The window's pixels, as the X server holds them.
std::vector<uint32_t> grab(Display* dpy, Window w) {
  std::vector<uint32_t> pixels;
  XWindowAttributes a{};
  if (!XGetWindowAttributes(dpy, w, &a)) return pixels;
  XImage* image = XGetImage(dpy, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                            AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  pixels.reserve(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)));
  }
  XDestroyImage(image);
  return pixels;
}

// Whether at least 1% of the pixels differ (a different size always does).
bool changedMuch(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return true;
  size_t differ = 0;
  for (size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
  return differ * 100 >= a.size();
}

bool flat(const std::vector<uint32_t>& pixels) {
  return std::all_of(pixels.begin(), pixels.end(), [&](uint32_t p) { return p == pixels.front(); });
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
  long pss_kib = 0;      // all three, shared pages counted once
  double cpu_ms = 0;     // CPU time of the terminal and its helpers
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
  bool damaged = false, changed = false;
  std::vector<uint32_t> shown;
  auto last_grab = start, last_change = start;
  while (Clock::now() - start < kGiveUp) {
    const auto now = Clock::now();
    if (damaged && now - last_grab >= kGrabEvery) {
      damaged = false;
      last_grab = now;
      std::vector<uint32_t> now_shown = grab(dpy, window);
      if (changedMuch(now_shown, shown)) {
        shown = std::move(now_shown);
        last_change = now;
        changed = true;
      }
    }
    if (changed && !flat(shown) && now - last_change >= kQuiet) break;
    while (XPending(dpy) > 0) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == MapNotify && window == 0 && x.Title(e.xmap.window) == kTitle) {
        window = e.xmap.window;
        run.mapped_ms = ms(Clock::now() - start);
        damage = XDamageCreate(dpy, window, XDamageReportNonEmpty);
      } else if (e.type == damage_event + XDamageNotify) {
        XDamageSubtract(dpy, damage, None, None);
        damaged = true;
      }
    }
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(ConnectionNumber(dpy), &fds);
    timeval wait{0, 10000};
    select(ConnectionNumber(dpy) + 1, &fds, nullptr, nullptr, &wait);
  }
  if (window != 0 && changed && !flat(shown)) {
    run.ok = true;
    run.drawn_ms = ms(last_change - start);
    run.window_kib = memoryKiB(terminal.pid(), "status", "VmRSS:");
    run.pss_kib = memoryKiB(terminal.pid(), "smaps_rollup", "Pss:");
    run.cpu_ms = cpuMs(terminal.pid());
    for (int child : children(terminal.pid())) {
      run.helpers_kib += memoryKiB(child, "status", "VmRSS:");
      run.pss_kib += memoryKiB(child, "smaps_rollup", "Pss:");
      run.cpu_ms += cpuMs(child);
    }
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
    // Damage reports for a window that is gone are refused; nothing to act on.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    std::vector<double> mapped, drawn, cpu, window_mib, helpers_mib, pss_mib;
    std::printf("run  window on screen  result drawn  CPU time  RSS terminal  RSS WebKit helpers  PSS all\n");
    for (int i = 0; i < runs; ++i) {
      Run r = measure(dpy, x, binary, dir, xvfb.display());
      if (!r.ok) {
        std::printf("%3d  no window or nothing drawn within %llds\n", i + 1,
                    static_cast<long long>(kGiveUp.count()));
        code = 1;
        continue;
      }
      std::printf("%3d  %12.0f ms  %9.0f ms  %5.0f ms  %8.1f MiB  %14.1f MiB  %3.0f MiB%s\n", i + 1, r.mapped_ms,
                  r.drawn_ms, r.cpu_ms, r.window_kib / 1024.0, r.helpers_kib / 1024.0, r.pss_kib / 1024.0,
                  i == 0 ? "  (empty profile)" : "");
      if (i == 0) continue;
      mapped.push_back(r.mapped_ms);
      drawn.push_back(r.drawn_ms);
      cpu.push_back(r.cpu_ms);
      window_mib.push_back(r.window_kib / 1024.0);
      helpers_mib.push_back(r.helpers_kib / 1024.0);
      pss_mib.push_back(r.pss_kib / 1024.0);
    }
    std::printf("median of runs 2-%d: window on screen %.0f ms, result drawn %.0f ms, CPU %.0f ms, "
                "RSS terminal %.1f MiB, WebKit helpers %.1f MiB, PSS all %.0f MiB\n",
                runs, median(mapped), median(drawn), median(cpu), median(window_mib), median(helpers_mib),
                median(pss_mib));
    XCloseDisplay(dpy);
  }
  fs::remove_all(dir);
  return code;
}
