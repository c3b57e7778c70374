// Buckets integer items by the grid cells their bounding boxes cover; a point query returns the
// items of its cell's bucket (candidates: cells may share a bucket).
#pragma once
#include "ke2_types.h"

#include <vector>

class SpatialHashGrid {
  public:
    static constexpr int kBucketCount = 17011; // prime

    SpatialHashGrid();
    // Empties the grid in constant time: buckets stamped with an older generation read as empty.
    void Reset();
    void InsertBox(int item, const D3DXVECTOR3& boxMin, const D3DXVECTOR3& boxMax);
    void QueryPoint(const D3DXVECTOR3& point, std::vector<int>& out) const;
    static void SortUnique(std::vector<int>& list);

    // Truncates toward zero, one lower for a negative coordinate.
    int CellCoordinate(float coordinate) const;
    static int BucketOf(int i, int j, int k);

    float cellSize = 0.25f;
    float inverseCellSize = 4.0f;

  private:
    struct Bucket {
        int first = -1;
        int stamp = 0;
    };
    struct Entry {
        int item;
        int next;
    };
    int generation_ = 1;
    std::vector<Bucket> buckets_;
    std::vector<Entry> entries_;
};
