// Trail node queries: single nodes, and the closest pair of adjacent nodes of one strip near a
// location among the nodes a sector lists, for one trail or for all of them.
#include "ke2_maths.h"
#include "particles/trail_record.h"

#include <algorithm>
#include <vector>

namespace {

// Answers questions about trail nodes from the trail's record: where a node lies, how it is
// turned, which sector it is in, and which two neighbours lie nearest a location. The single-node
// queries clamp their index to 0..head, so with head 40 an index of 55 reads node 40. The pair
// search looks only at nodes listed for the sector, so it depends on the lists TrailSectorAppend
// fills. The search over all trails runs the one-trail search on each slot and compares the first
// node of each result.
int NodeIndex(const TrailRecord& t, int index) {
    return std::clamp(index, 0, t.head);
}

struct PairResult {
    int node1 = 0, node2 = 0;
    D3DXVECTOR3 inner1{0, 0, 0}, outer1{0, 0, 0}, inner2{0, 0, 0}, outer2{0, 0, 0};
    float distance = 0.0f;
};

// Finds the listed node nearest the location and pairs it with a neighbour, normally the older
// one. The distance it reports is the length of the segment between the two nodes, not how far the
// location is from them.
bool ClosestPair(const TrailRecord& t, int sector, const D3DXVECTOR3& location, PairResult* out) {
    *out = {};
    if (!t.closestNodesEnabled) return false;
    sector = std::clamp(sector, 0, t.sectorCount - 1);
    // Only the first n entries of the list are node indices; the rest hold -1 and must not be used
    // as an index.
    const int n = t.sectorNodeCounts[size_t(sector)];
    if (n <= 0) return false;
    const std::vector<int32_t>& list = t.sectorNodeLists[size_t(sector)];
    std::vector<float> distances(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const D3DXVECTOR3 d = t.nodePositions[size_t(list[size_t(i)])] - location;
        distances[size_t(i)] = iVectorLength(&d);
    }
    int j = list[size_t(iFloatLowestValueInArrayIndex(distances.data(), n))];
    // Node 0 has no older neighbour and takes node 1. A hit on node 1 gives k = 0 and is turned
    // round to the same pair 0, 1, while a hit on node 5 gives 5, 4.
    int k = j == 0 ? j + 1 : j - 1;
    if (k == 0) {
        j = 0;
        k = 1;
    }
    // Two strips are not joined: keep the pair on the newer node's strip.
    if (t.stripStart[size_t(j)] && t.stripEnd[size_t(k)]) {
        if (j == 0) {
            k = 1;
        } else {
            // If node 5 starts a strip and node 4 ended the one before, the pair 5, 4 becomes 6,
            // 5.
            k = j;
            j = j + 1;
        }
    }
    // The step to j + 1 can pass the newest node. After clamping both indices may be equal, and
    // the distance is then 0.
    j = std::min(j, t.head);
    k = std::min(k, t.head);
    out->node1 = j;
    out->node2 = k;
    out->inner1 = t.vertices[size_t(2 * j)].position;
    out->outer1 = t.vertices[size_t(2 * j + 1)].position;
    out->inner2 = t.vertices[size_t(2 * k)].position;
    out->outer2 = t.vertices[size_t(2 * k + 1)].position;
    const D3DXVECTOR3 segment = t.nodePositions[size_t(j)] - t.nodePositions[size_t(k)];
    out->distance = iVectorLength(&segment);
    return true;
}

void Write(const D3DXVECTOR3& v, D3DXVECTOR3* out) {
    if (out) *out = v;
}

} // namespace

void iTrailNodeLocation(TRAIL* trail, int index, D3DXVECTOR3* out) {
    const TrailRecord* t = gTrailTable.Get(trail);
    if (t && out) *out = t->nodePositions[size_t(NodeIndex(*t, index))];
}

void iTrailNodeOrientation(TRAIL* trail, int index, D3DXQUATERNION* out) {
    const TrailRecord* t = gTrailTable.Get(trail);
    if (t && out) *out = t->nodeOrientations[size_t(NodeIndex(*t, index))];
}

int iTrailNodeSectorIndex(TRAIL* trail, int index) {
    const TrailRecord* t = gTrailTable.Get(trail);
    return t ? t->nodeSectors[size_t(NodeIndex(*t, index))] : 0;
}

bool iTrailClosestTwoNodesInSectorToLocation(TRAIL* trail, int sector, D3DXVECTOR3* location, int& node1,
                                             D3DXVECTOR3* node1Inner, D3DXVECTOR3* node1Outer, int& node2,
                                             D3DXVECTOR3* node2Inner, D3DXVECTOR3* node2Outer,
                                             float& distance) {
    const TrailRecord* t = gTrailTable.Get(trail);
    if (!t || !location) return false;
    PairResult r;
    const bool found = ClosestPair(*t, sector, *location, &r);
    // The outputs are written even when no pair was found, and then hold zeros. They stay
    // untouched only for an unknown trail or a null location.
    node1 = r.node1;
    node2 = r.node2;
    Write(r.inner1, node1Inner);
    Write(r.outer1, node1Outer);
    Write(r.inner2, node2Inner);
    Write(r.outer2, node2Outer);
    distance = r.distance;
    return found;
}

void iTrailClosestTwoNodesFromAllInSectorToLocation(int sector, D3DXVECTOR3* location, TRAIL*& trail,
                                                    int& node1, D3DXVECTOR3* node1Inner,
                                                    D3DXVECTOR3* node1Outer, int& node2,
                                                    D3DXVECTOR3* node2Inner, D3DXVECTOR3* node2Outer,
                                                    float& distance) {
    const int high = gTrailTable.HighWater();
    if (high <= 0 || !location) return;
    std::vector<PairResult> results(static_cast<size_t>(high));
    std::vector<float> reach(static_cast<size_t>(high), 100000.0f);
    const D3DXVECTOR3 far{100000.0f, 100000.0f, 100000.0f};
    for (int i = 0; i < high; ++i) {
        D3DXVECTOR3 p = far;
        const TrailRecord* t = i > 0 && i < gTrailTable.Limit() ? gTrailTable.Get(i) : nullptr;
        if (t && ClosestPair(*t, sector, *location, &results[size_t(i)]))
            p = t->nodePositions[size_t(results[size_t(i)].node1)];
        else
            results[size_t(i)] = {};
        const D3DXVECTOR3 d = p - *location;
        // Slot 0 holds no trail and acts as the fallback. A slot without a pair measures to the
        // far point, about 173205 from a location near the origin, so slot 0 with its 100000 wins
        // when nothing was found.
        reach[size_t(i)] = i == 0 ? 100000.0f : iVectorLength(&d);
    }
    const int best = iFloatLowestValueInArrayIndex(reach.data(), high);
    const PairResult& r = results[size_t(best)];
    trail = ke2::HandleFromSlot<TRAIL>(best);
    node1 = r.node1;
    distance = r.distance;
    if (r.node1 <= 0) {
        node2 = r.node1 + 1;
        Write(r.inner2, node1Inner);
        Write(r.outer2, node1Outer);
        Write(r.inner1, node2Inner);
        Write(r.outer1, node2Outer);
    } else {
        node2 = r.node1 - 1;
        Write(r.inner1, node1Inner);
        Write(r.outer1, node1Outer);
        Write(r.inner2, node2Inner);
        Write(r.outer2, node2Outer);
    }
}
