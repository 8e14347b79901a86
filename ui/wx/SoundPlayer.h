#pragma once
// Plays a sound file without waiting for it; a missing or unplayable file is not reported.

#include <string>

void playSoundFileAsync(const std::string& path);
