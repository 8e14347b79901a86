#pragma once
// A scripted screen for the recognition's decision logic: which reference image is "seen" in
// which place, and a record of every search with the tolerance it ran under.

#include <map>
#include <utility>
#include <vector>

#include "recognition/ScreenSearch.h"

struct SearchCall {
    int resourceId;
    Region region;
    std::int32_t tolerance;
    std::int32_t allowance;
};

class FakeScreenSearch : public ScreenSearch {
public:
    // The image `resourceId` is visible with its centre at `centre`.
    void show(int resourceId, Point centre) { shown_[resourceId].push_back(centre); }
    void hide(int resourceId) { shown_.erase(resourceId); }
    void hideAll() {
        shown_.clear();
        shownScaled_.clear();
    }

    bool takeSnapshot(WindowHandle) override {
        ++snapshots;
        ++serial;
        refreshedParts.clear();
        return snapshotWorks;
    }
    // A whole snapshot always counts as a new screen; a refresh does when `pixelsChange` is set or
    // its parts differ from the previous refresh's.
    bool refreshSnapshot(WindowHandle, const ScreenRect&, const std::vector<Region>& parts) override {
        ++refreshes;
        if (pixelsChange || parts != refreshedParts) ++serial;
        refreshedParts = parts;
        return snapshotWorks;
    }
    std::uint64_t snapshotSerial() const override { return serial; }
    void setColourTolerance(std::int32_t tolerance) override { tolerance_ = tolerance; }
    bool findResourceInRegion(WindowHandle, int resourceId, const Region& region, std::int32_t allowance,
                              Point& centre) override {
        calls.push_back({resourceId, region, tolerance_, allowance});
        return seen(shown_, resourceId, region, centre);
    }
    // The image `resourceId`, drawn at `percent`, is visible with its centre at `centre`.
    void showScaled(int resourceId, std::int32_t percent, Point centre) {
        shownScaled_[{resourceId, percent}].push_back(centre);
    }
    bool findScaledResourceInRegion(WindowHandle, int resourceId, std::int32_t percent, const Region& region,
                                    std::int32_t allowance, Point& centre) override {
        scaledCalls.push_back({resourceId, region, tolerance_, allowance});
        return seen(shownScaled_, {resourceId, percent}, region, centre);
    }
    bool captureRegion(WindowHandle, const Region& region, PixelBitmap& out) override {
        captures.push_back(region);
        out = PixelBitmap(region.width(), region.height(), Bgr{1, 2, 3});
        return true;
    }

    std::int32_t tolerance() const { return tolerance_; }
    std::vector<int> searchedIds() const {
        std::vector<int> ids;
        for (const auto& c : calls) ids.push_back(c.resourceId);
        return ids;
    }

    std::vector<SearchCall> calls;
    std::vector<SearchCall> scaledCalls;
    std::vector<Region> captures;
    int snapshots = 0;
    int refreshes = 0;
    bool snapshotWorks = true;
    bool pixelsChange = true;
    std::vector<Region> refreshedParts;
    std::uint64_t serial = 0;

private:
    template <typename Key>
    static bool seen(const std::map<Key, std::vector<Point>>& shown, const Key& key, const Region& region,
                     Point& centre) {
        auto it = shown.find(key);
        if (it == shown.end()) return false;
        for (Point p : it->second) {
            if (PointInRegion(region, p)) {
                centre = p;
                return true;
            }
        }
        return false;
    }

    std::map<int, std::vector<Point>> shown_;
    std::map<std::pair<int, std::int32_t>, std::vector<Point>> shownScaled_;
    std::int32_t tolerance_ = 0;
};
