#pragma once
// The X window of a GTK top-level widget, and its WM_CLASS. Kept apart because the GDK X11
// header brings in Xlib's names, which clash with the project's geometry types.

#include "imaging/WindowHandle.h"

// kNoWindow while the widget has no X window (not realised yet, or not on X11).
WindowHandle nativeX11Window(void* gtkWidget);

// Realises the top-level widget and gives its X window the WM_CLASS (`name`, `className`), which
// window lists match windows by. False when it has no X window.
bool setNativeWindowClass(void* gtkWidget, const char* name, const char* className);
