// The native window on Linux: a GTK top-level window holding a WebKitGTK web
// view whose profile lives in the terminal's data folder.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "window/browser_fallback.h"
#include "window/gtk_shell.h"
#include "window/icon_file.h"
#include "window/native_window.h"
#include "window/window_controls.h"
#include "window/window_files.h"
#include "window/window_settings.h"

namespace vel::app {

namespace {

// The page's window function. It runs before any script of the page, so the
// page's content security policy (which governs only the page's own
// scripts) never stands in its way.
constexpr const char* kVelWindowScript =
    "window.velWindow = function velWindow(action) {"
    "  return window.webkit.messageHandlers.velWindow.postMessage(String(action));"
    "};";

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object != nullptr) g_object_unref(object);
  }
};
template <class T>
using GRef = std::unique_ptr<T, GObjectUnref>;

class GtkWindowHost : public WindowHost {
 public:
  explicit GtkWindowHost(GtkWindow* window) : window_(window) {}

  // Like a posted close message, this only asks: GTK delivers the close from
  // its loop, after the page's answer has gone out.
  void Close() override { gtk_window_close(window_); }

  void Minimize() override { gtk_window_iconify(window_); }

  ScreenMetrics Screen() override {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window_));
    GdkMonitor* monitor = native != nullptr ? gdk_display_get_monitor_at_window(display, native) : nullptr;
    if (monitor == nullptr) monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
    ScreenMetrics screen;
    if (monitor == nullptr) return screen;
    GdkRectangle geometry{}, workarea{};
    gdk_monitor_get_geometry(monitor, &geometry);
    gdk_monitor_get_workarea(monitor, &workarea);
    screen.x = geometry.x;
    screen.y = geometry.y;
    screen.width = geometry.width;
    screen.height = geometry.height;
    screen.full_client_height = workarea.height;
    return screen;
  }

  void Place(const WindowRect& rect) override {
    // A maximized window ignores moves and sizes.
    gtk_window_unmaximize(window_);
    gtk_window_move(window_, rect.x, rect.y);
    gtk_window_resize(window_, rect.width, rect.height);
    gtk_widget_show(GTK_WIDGET(window_));
  }

 private:
  GtkWindow* window_;
};

// What the web view keeps for the page's window function.
struct BoundControls {
  explicit BoundControls(GtkWindow* window, int width, int height) : host(window), controls(host, width, height) {}
  GtkWindowHost host;
  WindowControls controls;
};

gboolean onVelWindowMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                            gpointer data) {
  auto* bound = static_cast<BoundControls*>(data);
  gchar* action = jsc_value_to_string(value);
  const std::string answer = bound->controls.Handle(action != nullptr ? action : "");
  g_free(action);
  GRef<JSCValue> result(jsc_value_new_string(jsc_value_get_context(value), answer.c_str()));
  webkit_script_message_reply_return_value(reply, result.get());
  return TRUE;
}

// Decodes one PNG image, scaled to size × size when it is not that size.
GdkPixbuf* decodeIcon(const IconImage& image, int size) {
  GRef<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
  if (!loader) return nullptr;
  const auto* bytes = reinterpret_cast<const guchar*>(image.data.data());
  const bool read = gdk_pixbuf_loader_write(loader.get(), bytes, image.data.size(), nullptr);
  if (!gdk_pixbuf_loader_close(loader.get(), nullptr) || !read) return nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (pixbuf == nullptr) return nullptr;
  if (gdk_pixbuf_get_width(pixbuf) == size && gdk_pixbuf_get_height(pixbuf) == size) {
    return GDK_PIXBUF(g_object_ref(pixbuf));
  }
  return gdk_pixbuf_scale_simple(pixbuf, size, size, GDK_INTERP_BILINEAR);
}

// The page may read the clipboard; every other request gets WebKit's default
// answer.
gboolean onPermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  if (!WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return FALSE;
  webkit_permission_request_allow(request);
  return TRUE;
}

// The web view with its profile in the data folder. The context is owned by
// the caller; the view belongs to the window it is added to.
WebKitWebView* createWebView(WebKitWebContext* context) {
  GtkWidget* widget = webkit_web_view_new_with_context(context);
  if (widget == nullptr) return nullptr;
  WebKitWebView* view = WEBKIT_WEB_VIEW(widget);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(settings, TRUE);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  // The page is a form: painted without the GPU compositor it appears sooner
  // and the web process holds about 100 MiB less, most of all on machines
  // whose OpenGL is software (bench/README.md).
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  g_signal_connect(view, "permission-request", G_CALLBACK(onPermissionRequest), nullptr);
  return view;
}

WebKitWebContext* createContext(const std::string& data_folder) {
  GRef<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
      "base-data-directory", data_folder.c_str(), "base-cache-directory",
      platform::JoinPath(data_folder, "cache").c_str(), nullptr));
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data.get());
  const std::string cookies = platform::JoinPath(data_folder, "cookies.sqlite");
  webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context), cookies.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  return context;
}

}  // namespace

void applyWindowIcon(GtkWindow* window, const std::string& icon_path) {
  if (window == nullptr || icon_path.empty()) return;
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(icon_path.c_str(), &contents, &length, nullptr)) return;
  std::unique_ptr<gchar, decltype(&g_free)> owned(contents, g_free);
  auto images = ReadIconImages(std::string_view(contents, length));
  if (!images.ok()) return;
  GList* icons = nullptr;
  for (int size : {48, 16}) {
    const IconImage* image = ClosestPNGImage(*images, size);
    GdkPixbuf* pixbuf = image != nullptr ? decodeIcon(*image, size) : nullptr;
    if (pixbuf != nullptr) icons = g_list_append(icons, pixbuf);
  }
  if (icons != nullptr) gtk_window_set_icon_list(window, icons);
  g_list_free_full(icons, g_object_unref);
}

void bindWindowControls(WebKitWebView* view, int standard_width, int standard_height) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (!GTK_IS_WINDOW(toplevel)) return;
  auto* bound = new BoundControls(GTK_WINDOW(toplevel), standard_width, standard_height);
  g_object_set_data_full(G_OBJECT(view), "vel-window-controls", bound,
                         [](gpointer p) { delete static_cast<BoundControls*>(p); });

  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  g_signal_connect(content, "script-message-with-reply-received::velWindow", G_CALLBACK(onVelWindowMessage),
                   bound);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "velWindow", nullptr);
  WebKitUserScript* script =
      webkit_user_script_new(kVelWindowScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

void launchNativeWindow(const std::string& page_url, const PageServer& server) {
  const std::string data_folder = webviewDataFolder();
  prepareWindowFiles(data_folder);

  // Names the window's class after the program, as its desktop entry does.
  g_set_prgname("vel-terminal");
  if (!gtk_init_check(nullptr, nullptr)) {
    runBrowserFallback(page_url, server.serving);
    return;
  }
  GRef<WebKitWebContext> context(createContext(data_folder));
  WebKitWebView* view = createWebView(context.get());
  if (view == nullptr) {
    runBrowserFallback(page_url, server.serving);
    return;
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
  gtk_window_set_title(GTK_WINDOW(window), kWindowTitle);
  gtk_window_set_default_size(GTK_WINDOW(window), kStandardWindowWidth, kStandardWindowHeight);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  gtk_window_resize(GTK_WINDOW(window), kStandardWindowWidth, kStandardWindowHeight);
  applyWindowIcon(GTK_WINDOW(window), windowIconPath(data_folder));
  bindWindowControls(view, kStandardWindowWidth, kStandardWindowHeight);
  webkit_web_view_load_uri(view, page_url.c_str());
  gtk_widget_show_all(window);
  // The window hands key presses to the web view whenever it has the focus.
  gtk_widget_grab_focus(GTK_WIDGET(view));
  gtk_main();
  // A window closed by the user is destroyed already; one left by any other
  // way out of the loop is destroyed here, and the web view with it.
  if (window != nullptr) gtk_widget_destroy(window);
}

}  // namespace vel::app
