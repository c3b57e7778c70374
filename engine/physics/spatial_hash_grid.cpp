/*
 * Items are chained per hash bucket through indices into one shared entry array, which InsertBox
 * extends and QueryPoint walks. Reset must run before a new round of inserts, and inverseCellSize
 * must not change between inserting and querying. Query results may hold duplicates and items of
 * other cells, so SortUnique and an exact test belong to the caller.
 */
#include "physics/spatial_hash_grid.h"

#include <algorithm>
#include <cstdint>

SpatialHashGrid::SpatialHashGrid() : buckets_(kBucketCount) {}

void SpatialHashGrid::Reset() {
    // The new generation makes old bucket heads unreadable, which matters because they index
    // entries cleared next.
    ++generation_;
    entries_.clear();
}

int SpatialHashGrid::CellCoordinate(float coordinate) const {
    int c = static_cast<int>(inverseCellSize * coordinate);
    // With the default size, 0.3 gives cell 1 and -0.3 gives -1 - 1 = -2, so cells -1 and 0 stay
    // distinct.
    return coordinate < 0 ? c - 1 : c;
}

int SpatialHashGrid::BucketOf(int i, int j, int k) {
    uint32_t h = (static_cast<uint32_t>(i) * 92837111u) ^ (static_cast<uint32_t>(j) * 689287499u) ^
                 (static_cast<uint32_t>(k) * 283923481u);
    return static_cast<int>(h % static_cast<uint32_t>(kBucketCount));
}

void SpatialHashGrid::InsertBox(int item, const D3DXVECTOR3& lo, const D3DXVECTOR3& hi) {
    int i0 = CellCoordinate(lo.x), j0 = CellCoordinate(lo.y), k0 = CellCoordinate(lo.z);
    int i1 = CellCoordinate(hi.x), j1 = CellCoordinate(hi.y), k1 = CellCoordinate(hi.z);
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j)
            for (int k = k0; k <= k1; ++k) {
                Bucket& b = buckets_[BucketOf(i, j, k)];
                // A stale stamp starts a new chain, otherwise the new entry goes in front of the
                // old head.
                int head = (b.stamp == generation_ && b.first >= 0) ? b.first : -1;
                entries_.push_back({item, head});
                b.first = static_cast<int>(entries_.size()) - 1;
                b.stamp = generation_;
            }
}

void SpatialHashGrid::QueryPoint(const D3DXVECTOR3& p, std::vector<int>& out) const {
    out.clear();
    const Bucket& b = buckets_[BucketOf(CellCoordinate(p.x), CellCoordinate(p.y), CellCoordinate(p.z))];
    if (b.stamp != generation_) return;
    for (int e = b.first; e >= 0; e = entries_[e].next)
        out.push_back(entries_[e].item);
}

void SpatialHashGrid::SortUnique(std::vector<int>& list) {
    // The caller does not rely on the order; negative values are dropped with the duplicates.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    list.erase(list.begin(), std::lower_bound(list.begin(), list.end(), 0));
}
