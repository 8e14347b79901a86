#include "imaging/TransparentBlit.h"

#include <algorithm>
#include <cmath>

namespace {

bool isWhite(const std::uint8_t* p) { return p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF; }

// The share of source cell i (of n cells scaled onto m target cells) that target cell j covers,
// for every target cell: a list of (source index, weight) spans per target cell. Weights of a
// target cell sum to 1.
struct Span {
    std::int32_t first = 0;
    std::vector<double> weights;
};

std::vector<Span> areaSpans(std::int32_t sourceCells, std::int32_t targetCells) {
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

std::uint8_t channel(double value) {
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
        for (std::int32_t x = 0; x < mask.width; ++x, p += 3) mask.bits[i++] = isWhite(p) ? 1 : 0;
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
    const std::vector<Span> columns = areaSpans(picture_.width(), width);
    const std::vector<Span> rows = areaSpans(picture_.height(), height);

    // Area weights are separable: first every picture row is scaled to `width` columns, summing
    // the opaque pixels' colours and coverage, then the columns are scaled to `height` rows.
    // Four sums per cell: blue, green and red weighted by coverage, and the opaque coverage
    // (single precision in the intermediate rows, exact for weights of 1).
    const std::size_t rowCells = static_cast<std::size_t>(width) * 4;
    std::vector<float> scaledRows(static_cast<std::size_t>(picture_.height()) * rowCells, 0.0f);
    for (std::int32_t py = 0; py < picture_.height(); ++py) {
        const std::uint8_t* src = picture_.row(py);
        const std::uint8_t* white = mask.bits.data() + static_cast<std::size_t>(py) * static_cast<std::size_t>(mask.width);
        float* out = scaledRows.data() + static_cast<std::size_t>(py) * rowCells;
        for (std::int32_t tx = 0; tx < width; ++tx, out += 4) {
            const Span& span = columns[static_cast<std::size_t>(tx)];
            for (std::size_t c = 0; c < span.weights.size(); ++c) {
                const std::int32_t px = span.first + static_cast<std::int32_t>(c);
                if (white[px] != 0) continue;
                const float w = static_cast<float>(span.weights[c]);
                const std::uint8_t* p = src + px * 3;
                out[0] += w * p[0];
                out[1] += w * p[1];
                out[2] += w * p[2];
                out[3] += w;
            }
        }
    }

    const std::int32_t x0 = std::max(0, x);
    const std::int32_t x1 = std::min(target.width(), x + width);
    for (std::int32_t ty = std::max(0, y); ty < std::min(target.height(), y + height); ++ty) {
        const Span& span = rows[static_cast<std::size_t>(ty - y)];
        std::uint8_t* dst = target.row(ty);
        for (std::int32_t tx = x0; tx < x1; ++tx) {
            double sum[4] = {0, 0, 0, 0};
            for (std::size_t r = 0; r < span.weights.size(); ++r) {
                const double w = span.weights[r];
                const float* cell = scaledRows.data() +
                                     static_cast<std::size_t>(span.first + static_cast<std::int32_t>(r)) * rowCells +
                                     static_cast<std::size_t>(tx - x) * 4;
                for (int k = 0; k < 4; ++k) sum[k] += w * cell[k];
            }
            const double opaque = sum[3];
            if (opaque <= 0) continue;
            std::uint8_t* out = dst + tx * 3;
            for (int k = 0; k < 3; ++k) out[k] = channel(sum[k] + (1.0 - opaque) * out[k]);
        }
    }
}
