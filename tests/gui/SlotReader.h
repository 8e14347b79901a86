#pragma once
// Reads the program's text slots from a screenshot: each candidate text is drawn onto the skin
// exactly as the program draws it, and the closest rendering wins.

#include <string>
#include <vector>

#include "imaging/PixelBitmap.h"

// Initialises wxWidgets (GTK) on the DISPLAY of the environment once per process; false when
// that failed.
bool initTextRendering();

// The candidate shown in text slot `slot` of the client area drawn at that display scale, or
// "(unreadable)" when none matches closely.
std::string readSlotText(const PixelBitmap& client, int slot, const std::vector<std::string>& candidates,
                         double scale = 1.0);

// Every status text of the control cycle, for readSlotText.
const std::vector<std::string>& statusTexts();
