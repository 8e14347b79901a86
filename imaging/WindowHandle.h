#pragma once
// Opaque identifier of a window on the desktop, the same in every platform back end.

#include <cstdint>

using WindowHandle = std::uint64_t;
inline constexpr WindowHandle kNoWindow = 0;
