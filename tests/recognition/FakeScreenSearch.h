#pragma once
// A scripted screen for the recognition's decision logic: which reference image is "seen" in
// which place, and a record of every search with the tolerance it ran under.

#include <map>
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
    void hideAll() { shown_.clear(); }

    bool takeSnapshot(WindowHandle) override {
        ++snapshots;
        return snapshotWorks;
    }
    // Every snapshot counts as a new screen.
    bool refreshSnapshot(WindowHandle window, const std::vector<Region>&) override { return takeSnapshot(window); }
    std::uint64_t snapshotSerial() const override { return static_cast<std::uint64_t>(snapshots); }
    void setColourTolerance(std::int32_t tolerance) override { tolerance_ = tolerance; }
    bool findResourceInRegion(WindowHandle, int resourceId, const Region& region, std::int32_t allowance,
                              Point& centre) override {
        calls.push_back({resourceId, region, tolerance_, allowance});
        auto it = shown_.find(resourceId);
        if (it == shown_.end()) return false;
        for (Point p : it->second) {
            if (PointInRegion(region, p)) {
                centre = p;
                return true;
            }
        }
        return false;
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
    std::vector<Region> captures;
    int snapshots = 0;
    bool snapshotWorks = true;

private:
    std::map<int, std::vector<Point>> shown_;
    std::int32_t tolerance_ = 0;
};
