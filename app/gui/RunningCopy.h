#pragma once
// A second start of the program: the copy that holds the settings folder's instance lock keeps
// running, and the second one brings that copy's window to the front and ends.

#include <filesystem>
#include <string>

#include "app/InstanceLock.h"

// Brings the holder's published window to the front on `display`, says so in one line on
// standard error and returns the exit status of the second start. A holder still starting has
// not published its window yet: it is waited for a little.
int handOverToRunningCopy(const InstanceLock& lock, const std::string& display,
                          const std::filesystem::path& settingsFolder);
