// The closest point-light search that fills each mesh instance's four light slots, and the lock
// that hands the slots over between the search thread and the draw.
#pragma once
#include "d3dx/d3dx_types.h"

#include <mutex>
#include <vector>

struct MeshInstanceState;

// The point lights bucketed by position, built from the table once a search pass.
struct LightGrid {
    LightGrid();
    void Build();
    int Axis(float v, int axis) const;
    int CellIndex(const D3DXVECTOR3& p) const;
    // The lights that can be among the four nearest of any point inside cell c (its box), made on
    // first use in a pass: every light no farther from the box than the fourth smallest of the
    // lights' farthest distances from it.
    struct Candidate {
        D3DXVECTOR3 position;
        int light;
    };
    const Candidate* Candidates(int c, int* count) const;
    // The cell whose box holds p, -1 outside the grid (where CellIndex gives an edge cell).
    int CellContaining(const D3DXVECTOR3& p) const;

    D3DXVECTOR3 origin{0, 0, 0};
    float cell = 1.0f;
    int dims[3] = {1, 1, 1};
    std::vector<int> cellStart; // cell c holds lights[cellStart[c] .. cellStart[c + 1])
    std::vector<int> lights;
    std::vector<D3DXVECTOR3> positions;      // by table index
    mutable std::vector<int> candidateBegin; // per cell, -1 until made
    mutable std::vector<int> candidateCount;
    mutable std::vector<Candidate> candidatePool; // by cell, each cell's in table order
};

// Held while one instance's slots are written (search) or read into the instance stream (draw),
// so a draw never sees an instance half updated.
extern std::mutex gLightSlotsMutex;

// The lights of one instance as the search chooses them: the enabled fixed slots packed to the
// front, or the nearest N (N = enabled slots) in table order. Returns the count, -1 when the
// instance keeps its slots (nearest mode with no slot enabled).
int InstanceLightsChoose(const MeshInstanceState& instance, const LightGrid& grid, int chosen[4]);
// The two halves of it: the enabled fixed slots, and the nearest n (1..4) lights to p.
int FixedLightsChoose(const MeshInstanceState& instance, int chosen[4]);
int NearestLightsChoose(const D3DXVECTOR3& p, int n, const LightGrid& grid, int chosen[4]);
