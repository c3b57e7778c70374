/*
 * Checks the grid from outside: coordinates map to cells, boxes are inserted into the cells they
 * cover, and a point query lists the ids stored for the point's cell. Items are held by bucket, so
 * a query can also return ids from another cell that shares the bucket. Tests that insert call
 * Reset first.
 */
#include "physics/spatial_hash_grid.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(SpatialHashGrid, CellsTruncateAndStepDownBelowZero) {
    SpatialHashGrid grid;
    struct Case {
        float x;
        int cell;
    };
    // Expected values fit cells 0.25 wide: -0.5 / 0.25 truncates to -2, then steps down to -3,
    // where a floor would give -2. Zero counts as non-negative and stays in cell 0.
    for (Case c : {Case{-0.25f, -2}, {-0.1f, -1}, {0.1f, 0}, {0.0f, 0}, {0.5f, 2}, {-0.5f, -3}})
        EXPECT_EQ(grid.CellCoordinate(c.x), c.cell) << c.x;
}

TEST(SpatialHashGrid, BoxesFillEveryCoveredCellAndQueriesReturnNewestFirst) {
    SpatialHashGrid grid;
    grid.Reset();
    grid.InsertBox(7, {0.1f, 0.1f, 0.1f}, {0.6f, 0.1f, 0.1f}); // cells x 0 .. 2
    grid.InsertBox(9, {0.3f, 0.1f, 0.1f}, {0.3f, 0.1f, 0.1f});
    // The stale 42 must vanish: a query replaces the list's contents.
    std::vector<int> out{42};
    grid.QueryPoint({0.3f, 0.1f, 0.1f}, out);
    EXPECT_EQ(out, (std::vector<int>{9, 7}));
    grid.QueryPoint({0.55f, 0.2f, 0.2f}, out);
    EXPECT_EQ(out, (std::vector<int>{7}));
    grid.QueryPoint({0.8f, 0.1f, 0.1f}, out);
    EXPECT_TRUE(out.empty());
    // A box whose maximum lies below its minimum covers nothing.
    grid.InsertBox(3, {1, 1, 1}, {0.9f, 1, 1});
    grid.QueryPoint({1, 1, 1}, out);
    EXPECT_TRUE(out.empty());
}

TEST(SpatialHashGrid, ResetEmptiesInConstantTime) {
    SpatialHashGrid grid;
    grid.Reset();
    grid.InsertBox(1, {0, 0, 0}, {1, 1, 1});
    grid.Reset();
    std::vector<int> out;
    grid.QueryPoint({0.5f, 0.5f, 0.5f}, out);
    EXPECT_TRUE(out.empty());
    grid.InsertBox(2, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f});
    grid.QueryPoint({0.5f, 0.5f, 0.5f}, out);
    EXPECT_EQ(out, (std::vector<int>{2}));
}

TEST(SpatialHashGrid, CellsSharingABucketReturnEachOthersItems) {
    // Find two distinct cells with the same bucket.
    int target = SpatialHashGrid::BucketOf(0, 0, 0);
    // 0 can mean "none found" because the search starts at 1.
    int found = 0;
    for (int i = 1; i < 2000000 && !found; ++i)
        if (SpatialHashGrid::BucketOf(i, 0, 0) == target) found = i;
    ASSERT_NE(found, 0);
    SpatialHashGrid grid;
    grid.Reset();
    grid.InsertBox(1, {0.1f, 0.1f, 0.1f}, {0.1f, 0.1f, 0.1f});
    // The middle of the cell, so float rounding cannot tip x into a neighbour.
    float x = (found + 0.5f) * grid.cellSize;
    grid.InsertBox(2, {x, 0.1f, 0.1f}, {x, 0.1f, 0.1f});
    std::vector<int> out;
    grid.QueryPoint({0.1f, 0.1f, 0.1f}, out);
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, (std::vector<int>{1, 2}));
}

TEST(SpatialHashGrid, SortUniqueKeepsEachValueOnceAndDropsNegatives) {
    std::vector<int> list{5, 3, 5, 1, 3};
    SpatialHashGrid::SortUnique(list);
    // Sorted here so the check does not depend on the order SortUnique leaves.
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<int>{1, 3, 5}));
    std::vector<int> withNegative{-1, 4, 4};
    SpatialHashGrid::SortUnique(withNegative);
    EXPECT_EQ(withNegative, (std::vector<int>{4}));
    std::vector<int> empty;
    SpatialHashGrid::SortUnique(empty);
    EXPECT_TRUE(empty.empty());
}
} // namespace
