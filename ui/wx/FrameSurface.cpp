/*
 * Keeps one cairo image surface holding the last picture in the window system's layout: update
 * repacks a picture into it, and draw copies it onto a paint.
 */
#include "ui/wx/FrameSurface.h"

#include <cairo.h>

#include "imaging/BgrxRepack.h"

FrameSurface::~FrameSurface() {
    if (surface_) cairo_surface_destroy(surface_);
}

void FrameSurface::update(const PixelBitmap& picture) {
    if (!surface_ || cairo_image_surface_get_width(surface_) != picture.width() ||
        cairo_image_surface_get_height(surface_) != picture.height()) {
        if (surface_) cairo_surface_destroy(surface_);
        // RGB24 keeps four bytes per pixel with the top byte unused; the surface is remade only
        // when the size changes.
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width(), picture.height());
    }
    // cairo needs pending drawing flushed before its data is written directly, and mark_dirty
    // after.
    cairo_surface_flush(surface_);
    std::uint8_t* data = cairo_image_surface_get_data(surface_);
    if (!data) return;  // the surface could not be made (out of memory): draw() refuses
    const int stride = cairo_image_surface_get_stride(surface_);
    for (std::int32_t y = 0; y < picture.height(); ++y) {
        expandBgrRow(picture.row(y), data + static_cast<std::ptrdiff_t>(y) * stride, picture.width());
    }
    cairo_surface_mark_dirty(surface_);
}

bool FrameSurface::draw(cairo_t* cr) const {
    if (!cr || !surface_ || cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return false;
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface_, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
}
