#pragma once
// The X window of a GTK top-level widget. Kept apart because the GDK X11 header brings in
// Xlib's names, which clash with the project's geometry types.

#include "platform/WindowHandle.h"

// kNoWindow while the widget has no X window (not realised yet, or not on X11).
WindowHandle NativeX11Window(void* gtkWidget);
