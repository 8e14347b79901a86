#pragma once
// The program's pictures as wx bitmaps: PixelBitmaps converted pixel for pixel, and icons whose
// exact-white pixels are transparent.

#include <wx/bitmap.h>
#include <wx/icon.h>

#include "imaging/PixelBitmap.h"

wxBitmap ToWxBitmap(const PixelBitmap& bitmap);
// The embedded picture with that number; an empty 1 x 1 bitmap when the program has none.
wxBitmap PictureBitmap(int resourceId);
// The embedded picture as an icon, exact white transparent.
wxIcon PictureIcon(int resourceId);
// The same as a bitmap, for buttons and static pictures.
wxBitmap PictureIconBitmap(int resourceId);
