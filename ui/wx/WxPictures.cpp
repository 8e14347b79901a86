/*
 * Converts between PixelBitmap's three bytes per pixel, blue first, and wxImage's red-first RGB,
 * for bitmaps, resampling and icons.
 */
#include "ui/wx/WxPictures.h"

#include <wx/image.h>

#include <cstring>

#include "imaging/BitmapOps.h"
#include "ui/SkinLayout.h"

namespace {

wxImage toWxImage(const PixelBitmap& bitmap) {
    // An empty bitmap becomes a 1 x 1 image, the size pictureBitmap promises for a missing
    // picture.
    if (bitmap.empty()) return wxImage(1, 1);
    wxImage image(bitmap.width(), bitmap.height(), false);
    unsigned char* rgb = image.GetData();
    for (std::int32_t y = 0; y < bitmap.height(); ++y) {
        // Each row starts at row(y) rather than at a running offset, so rows are read at whatever
        // spacing the bitmap keeps.
        const std::uint8_t* src = bitmap.row(y);
        for (std::int32_t x = 0; x < bitmap.width(); ++x, src += 3, rgb += 3) {
            rgb[0] = src[2];
            rgb[1] = src[1];
            rgb[2] = src[0];
        }
    }
    return image;
}

}  // namespace

wxBitmap toWxBitmap(const PixelBitmap& bitmap) { return wxBitmap(toWxImage(bitmap)); }

PixelBitmap scaledPicture(const PixelBitmap& bitmap, double scale) {
    const std::int32_t width = skin::scaled(bitmap.width(), scale);
    const std::int32_t height = skin::scaled(bitmap.height(), scale);
    // An unchanged size returns the picture itself, so scale 1 never resamples; an empty picture
    // is never resampled either.
    if (bitmap.empty() || (width == bitmap.width() && height == bitmap.height())) return bitmap;
    const wxImage image = toWxImage(bitmap).Scale(width, height, wxIMAGE_QUALITY_BICUBIC);
    PixelBitmap out(width, height);
    const unsigned char* rgb = image.GetData();
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x, rgb += 3) out.set(x, y, {rgb[2], rgb[1], rgb[0]});
    return out;
}

wxBitmap pictureBitmap(int resourceId, double scale) {
    return toWxBitmap(scaledPicture(LoadResourceBitmap(resourceId).value_or(PixelBitmap()), scale));
}

wxIcon pictureIcon(int resourceId) {
    wxImage image = toWxImage(LoadResourceBitmap(resourceId).value_or(PixelBitmap()));
    // Only pixels of exactly 255, 255, 255 become transparent.
    image.SetMaskColour(255, 255, 255);
    image.InitAlpha();  // the mask becomes alpha, which window managers honour for icons
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    return icon;
}

wxBitmap pictureIconBitmap(int resourceId) {
    wxBitmap bitmap;
    bitmap.CopyFromIcon(pictureIcon(resourceId));
    return bitmap;
}
