#pragma once
// A picture held as a drawing surface in the window system's pixel layout, so that putting it on
// a paint is one copy: the conversion is done once per new picture, not at every paint.

#include "imaging/PixelBitmap.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

class FrameSurface {
public:
    FrameSurface() = default;
    ~FrameSurface();
    FrameSurface(const FrameSurface&) = delete;
    FrameSurface& operator=(const FrameSurface&) = delete;

    // Takes the pixels of `picture`.
    void update(const PixelBitmap& picture);
    // Draws the picture at (0, 0) of the paint context `cr`; false when there is no context or no
    // picture to draw.
    bool draw(cairo_t* cr) const;

private:
    cairo_surface_t* surface_ = nullptr;
};
