/*
 * Reads back the holder's record; the Linux and Windows builds share this reader.
 */
#include "app/InstanceLock.h"

#include <fstream>
#include <sstream>

std::optional<PublishedWindow> InstanceLock::publishedWindow() const {
    std::ifstream in(file_);
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    std::istringstream fields(line);
    PublishedWindow published;
    // A line whose window field is missing, unparsable or 0 counts as no record.
    if (!(fields >> published.display >> published.window) || published.window == 0) return std::nullopt;
    return published;
}
