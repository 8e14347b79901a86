/*
 * Gets the X window and sets WM_CLASS for GTK widgets through GDK.
 */
#include "app/gui/NativeWindow.h"

#include <string>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xutil.h>

WindowHandle nativeX11Window(void* gtkWidget) {
    GdkWindow* window = gtkWidget != nullptr ? gtk_widget_get_window(static_cast<GtkWidget*>(gtkWidget)) : nullptr;
    // Gives kNoWindow for a null widget, an unrealised widget or a non-X11 GDK window.
    if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return kNoWindow;
    return static_cast<WindowHandle>(gdk_x11_window_get_xid(window));
}

bool setNativeWindowClass(void* gtkWidget, const char* name, const char* className) {
    if (gtkWidget == nullptr) return false;
    // Realising the widget creates its GdkWindow, so the hint can be set before the window is
    // shown.
    gtk_widget_realize(static_cast<GtkWidget*>(gtkWidget));
    GdkWindow* window = gtk_widget_get_window(static_cast<GtkWidget*>(gtkWidget));
    if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return false;
    // XClassHint takes non-const char*, so the names are copied into writable strings.
    std::string resName(name);
    std::string resClass(className);
    XClassHint hint{resName.data(), resClass.data()};
    XSetClassHint(GDK_WINDOW_XDISPLAY(window), gdk_x11_window_get_xid(window), &hint);
    return true;
}
