// What a test sees of top-level windows on an X display, and what a window
// manager would do to them: ask one to close, say how much of the screen is
// free for windows.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <climits>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vel::testing {

struct XGeometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const XGeometry& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

class XClient {
 public:
  explicit XClient(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {}
  ~XClient() {
    if (dpy_ != nullptr) XCloseDisplay(dpy_);
  }
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  bool ok() const { return dpy_ != nullptr; }

  // A mapped top-level window with this title, waiting for it up to `within`.
  std::optional<Window> WaitForWindow(const std::string& title, std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    do {
      Window root_back = 0, parent = 0, *children = nullptr;
      unsigned int count = 0;
      XQueryTree(dpy_, DefaultRootWindow(dpy_), &root_back, &parent, &children, &count);
      std::optional<Window> found;
      for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(dpy_, children[i], &a) && a.map_state == IsViewable &&
            Title(children[i]) == title) {
          found = children[i];
        }
      }
      if (children != nullptr) XFree(children);
      if (found) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
  }

  std::string Title(Window w) {
    std::string title;
    readProperty(w, "_NET_WM_NAME", XInternAtom(dpy_, "UTF8_STRING", False), [&](int format, unsigned char* data, unsigned long n) {
      if (format == 8) title.assign(reinterpret_cast<const char*>(data), n);
    });
    return title;
  }

  // Position on the screen and inner size (no window manager adds a frame).
  XGeometry Geometry(Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(dpy_, w, &a);
    return {a.x, a.y, a.width, a.height};
  }

  // Waits up to `within` for the window to reach a geometry; returns the last
  // one seen.
  XGeometry WaitForGeometry(Window w, const XGeometry& want, std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    XGeometry seen = Geometry(w);
    while (!(seen == want) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      seen = Geometry(w);
    }
    return seen;
  }

  // The sizes of the images in the window's icon list (_NET_WM_ICON): each
  // image is its width, its height, then one item per pixel.
  std::vector<std::pair<long, long>> IconSizes(Window w) {
    std::vector<long> items;
    readProperty(w, "_NET_WM_ICON", XA_CARDINAL, [&](int format, unsigned char* data, unsigned long n) {
      // Xlib hands 32-bit items over as longs.
      if (format == 32) items.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + n);
    });
    std::vector<std::pair<long, long>> sizes;
    for (size_t i = 0; i + 2 <= items.size(); i += 2 + static_cast<size_t>(items[i] * items[i + 1])) {
      sizes.emplace_back(items[i], items[i + 1]);
    }
    return sizes;
  }

  // What a window manager sends when the user clicks the close button.
  void RequestClose(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy_, w, False, NoEventMask, &e);
    XFlush(dpy_);
  }

  // Plays the part of a window manager that keeps `height` pixels of the
  // screen for windows (the rest for a panel): the desktop's work area.
  // Lasts as long as this connection.
  void AdvertiseWorkArea(int width, int height) {
    const Window root = DefaultRootWindow(dpy_);
    const Window check = XCreateSimpleWindow(dpy_, root, -10, -10, 1, 1, 0, 0, 0);
    const Atom wm_check = XInternAtom(dpy_, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(dpy_, check, wm_check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&check), 1);
    XChangeProperty(dpy_, root, wm_check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&check), 1);
    const long supported[] = {static_cast<long>(wm_check), static_cast<long>(XInternAtom(dpy_, "_NET_WORKAREA", False))};
    XChangeProperty(dpy_, root, XInternAtom(dpy_, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(supported), 2);
    const long area[] = {0, 0, width, height};
    XChangeProperty(dpy_, root, XInternAtom(dpy_, "_NET_WORKAREA", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(area), 4);
    XSync(dpy_, False);
  }

 private:
  template <class Use>
  void readProperty(Window w, const char* name, Atom type, Use use) {
    Atom actual_type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, w, XInternAtom(dpy_, name, False), 0, LONG_MAX / 4, False, type, &actual_type,
                           &format, &items, &after, &data) == Success &&
        data != nullptr) {
      use(format, data, items);
    }
    if (data != nullptr) XFree(data);
  }

  Display* dpy_;
};

}  // namespace vel::testing
