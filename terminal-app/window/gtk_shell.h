// The pieces of the GTK + WebKitGTK window shell that act on a window or web
// view once it exists.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace vel::app {

// Sets the window's big (48 px) and small (16 px) icons from an icon file.
// Does nothing when the window is null, the path empty, or the file cannot
// be read; an image that cannot be loaded leaves that icon unchanged.
void applyWindowIcon(GtkWindow* window, const std::string& icon_path);

// Gives the page `velWindow(action)`, a function returning a promise of the
// action's answer text, for the window that holds the web view. The
// controls live as long as the web view.
void bindWindowControls(WebKitWebView* view, int standard_width, int standard_height);

}  // namespace vel::app
