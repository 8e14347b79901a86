/*
 * Copies a screen rectangle into a 24-bit bitmap. The rectangle is first clipped to the virtual
 * screen, and the visible part is BitBlt'd into a 32-bit top-down DIB section selected into a
 * memory DC. Its rows are then repacked into the output at the part's offset, and anything off the
 * screen stays black. The section grows as needed and is reused across calls; previous_ holds the
 * DC's original bitmap, which is put back before any section is deleted.
 */
#include "platform/win32/Win32Capture.h"

#include <algorithm>

#include "imaging/BgrxRepack.h"

Region virtualScreen() {
    const std::int32_t left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const std::int32_t top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    // Edges are inclusive: a left of -1920 and a width of 3840 give a right of 1919.
    return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1, top + GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1};
}

Win32Capture::Win32Capture() : memory_(CreateCompatibleDC(nullptr)) {}

Win32Capture::~Win32Capture() {
    // The original bitmap goes back into memory_ first, so the section is no longer selected when
    // it is deleted.
    if (previous_ != nullptr) SelectObject(memory_, previous_);
    if (section_ != nullptr) DeleteObject(section_);
    if (memory_ != nullptr) DeleteDC(memory_);
}

bool Win32Capture::ensureSection(std::int32_t width, std::int32_t height) {
    // An existing section that is large enough is kept, so the section never shrinks.
    if (section_ != nullptr && width <= width_ && height <= height_) return true;
    if (previous_ != nullptr) SelectObject(memory_, previous_);
    if (section_ != nullptr) DeleteObject(section_);
    section_ = nullptr;
    previous_ = nullptr;
    // Each dimension keeps its maximum: requests of 100x50 and then 50x100 settle on one 100x100
    // section.
    width_ = std::max(width, width_);
    height_ = std::max(height, height_);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    section_ = CreateDIBSection(memory_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (section_ == nullptr) {
        // Zero sizes after a failure make the next call try again.
        width_ = height_ = 0;
        return false;
    }
    previous_ = SelectObject(memory_, section_);
    return true;
}

bool Win32Capture::copyScreen(const Region& region, PixelBitmap& out) {
    if (region.width() < 1 || region.height() < 1) return false;
    if (out.width() != region.width() || out.height() != region.height()) out = PixelBitmap(region.width(), region.height());
    // Zeroed first so that parts off the screen come out black.
    std::fill(out.bytes().begin(), out.bytes().end(), std::uint8_t{0});
    const Region screen = virtualScreen();
    const Region shown{std::max(region.left, screen.left), std::max(region.top, screen.top),
                       std::min(region.right, screen.right), std::min(region.bottom, screen.bottom)};
    if (shown.width() < 1 || shown.height() < 1) return true;  // wholly off the screen: black
    if (memory_ == nullptr || !ensureSection(shown.width(), shown.height())) return false;
    const HDC desktop = GetDC(nullptr);
    if (desktop == nullptr) return false;
    const bool copied =
        BitBlt(memory_, 0, 0, shown.width(), shown.height(), desktop, shown.left, shown.top, SRCCOPY | CAPTUREBLT) != 0;
    ReleaseDC(nullptr, desktop);
    if (!copied) return false;
    // GDI may batch its drawing, so it is flushed before bits_ is read directly.
    GdiFlush();
    const auto* bits = static_cast<const std::uint8_t*>(bits_);
    for (std::int32_t y = 0; y < shown.height(); ++y) {
        // The source stride follows the section's width_, not the shown width; the destination is
        // offset by where the shown part sits inside the region.
        repackBgrxRow(bits + static_cast<std::size_t>(y) * width_ * 4,
                      out.row(shown.top - region.top + y) + static_cast<std::size_t>(shown.left - region.left) * 3,
                      shown.width());
    }
    return true;
}
