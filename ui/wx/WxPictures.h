#pragma once
// The program's pictures as wx bitmaps: PixelBitmaps converted pixel for pixel, and icons whose
// exact-white pixels are transparent.

#include <wx/bitmap.h>
#include <wx/icon.h>

#include "imaging/PixelBitmap.h"

wxBitmap toWxBitmap(const PixelBitmap& bitmap);
// The picture resampled smoothly to its size times `scale` (rounded); the same picture at 1.
PixelBitmap scaledPicture(const PixelBitmap& bitmap, double scale);
// The embedded picture with that number, at that scale; an empty 1 x 1 bitmap when the program
// has none.
wxBitmap pictureBitmap(int resourceId, double scale = 1.0);
// The embedded picture as an icon, exact white transparent.
wxIcon pictureIcon(int resourceId);
// The same as a bitmap, for buttons and static pictures.
wxBitmap pictureIconBitmap(int resourceId);
