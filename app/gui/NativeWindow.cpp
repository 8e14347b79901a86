#include "app/gui/NativeWindow.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

WindowHandle NativeX11Window(void* gtkWidget) {
    GdkWindow* window = gtkWidget != nullptr ? gtk_widget_get_window(static_cast<GtkWidget*>(gtkWidget)) : nullptr;
    if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return kNoWindow;
    return static_cast<WindowHandle>(gdk_x11_window_get_xid(window));
}
