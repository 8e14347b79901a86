#include "imaging/TransparentBlit.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsWhite(const std::uint8_t* p) { return p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF; }

// The share of source cell i (of n cells scaled onto m target cells) that target cell j covers,
// for every target cell: a list of (source index, weight) spans per target cell. Weights of a
// target cell sum to 1.
struct Span {
    std::int32_t first = 0;
    std::vector<double> weights;
};

std::vector<Span> AreaSpans(std::int32_t sourceCells, std::int32_t targetCells) {
    std::vector<Span> spans(static_cast<std::size_t>(targetCells));
    const double scale = static_cast<double>(sourceCells) / targetCells;
    for (std::int32_t j = 0; j < targetCells; ++j) {
        const double begin = j * scale;
        const double end = (j + 1) * scale;
        Span& span = spans[static_cast<std::size_t>(j)];
        span.first = static_cast<std::int32_t>(std::floor(begin));
        const std::int32_t last = std::min(sourceCells - 1, static_cast<std::int32_t>(std::ceil(end)) - 1);
        for (std::int32_t i = span.first; i <= last; ++i) {
            const double covered = std::min<double>(end, i + 1) - std::max<double>(begin, i);
            span.weights.push_back(covered / scale);
        }
    }
    return spans;
}

std::uint8_t Channel(double value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

TransparencyMask CTransBmp::MakeTransparencyMask() const {
    TransparencyMask mask;
    mask.width = picture_.width();
    mask.height = picture_.height();
    mask.bits.resize(static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height));
    std::size_t i = 0;
    for (std::int32_t y = 0; y < mask.height; ++y) {
        const std::uint8_t* p = picture_.row(y);
        for (std::int32_t x = 0; x < mask.width; ++x, p += 3) mask.bits[i++] = IsWhite(p) ? 1 : 0;
    }
    return mask;
}

void CTransBmp::DrawTransparent(PixelBitmap& target, std::int32_t x, std::int32_t y) const {
    if (picture_.empty() || target.empty()) return;
    const TransparencyMask mask = MakeTransparencyMask();
    const std::int32_t x0 = std::max(0, -x);
    const std::int32_t y0 = std::max(0, -y);
    const std::int32_t x1 = std::min(picture_.width(), target.width() - x);
    const std::int32_t y1 = std::min(picture_.height(), target.height() - y);
    for (std::int32_t py = y0; py < y1; ++py) {
        const std::uint8_t* src = picture_.row(py);
        std::uint8_t* dst = target.row(y + py);
        for (std::int32_t px = x0; px < x1; ++px) {
            if (mask.transparent(px, py)) continue;
            std::copy_n(src + px * 3, 3, dst + (x + px) * 3);
        }
    }
}

void CTransBmp::DrawTransparentStretched(PixelBitmap& target, std::int32_t x, std::int32_t y, std::int32_t width,
                                         std::int32_t height) const {
    if (picture_.empty() || target.empty() || width < 1 || height < 1) return;
    const TransparencyMask mask = MakeTransparencyMask();
    const std::vector<Span> columns = AreaSpans(picture_.width(), width);
    const std::vector<Span> rows = AreaSpans(picture_.height(), height);
    for (std::int32_t ty = std::max(0, y); ty < std::min(target.height(), y + height); ++ty) {
        const Span& rowSpan = rows[static_cast<std::size_t>(ty - y)];
        std::uint8_t* dst = target.row(ty);
        for (std::int32_t tx = std::max(0, x); tx < std::min(target.width(), x + width); ++tx) {
            const Span& colSpan = columns[static_cast<std::size_t>(tx - x)];
            // Opaque coverage and the colour sum of the opaque picture pixels under this cell.
            double opaque = 0;
            double sum[3] = {0, 0, 0};
            for (std::size_t r = 0; r < rowSpan.weights.size(); ++r) {
                const std::int32_t py = rowSpan.first + static_cast<std::int32_t>(r);
                const std::uint8_t* src = picture_.row(py);
                for (std::size_t c = 0; c < colSpan.weights.size(); ++c) {
                    const std::int32_t px = colSpan.first + static_cast<std::int32_t>(c);
                    if (mask.transparent(px, py)) continue;
                    const double w = rowSpan.weights[r] * colSpan.weights[c];
                    opaque += w;
                    for (int k = 0; k < 3; ++k) sum[k] += w * src[px * 3 + k];
                }
            }
            if (opaque <= 0) continue;
            std::uint8_t* out = dst + tx * 3;
            for (int k = 0; k < 3; ++k) out[k] = Channel(sum[k] + (1.0 - opaque) * out[k]);
        }
    }
}
