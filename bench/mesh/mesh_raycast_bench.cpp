// Times iMeshRaycastEx on a 200 x 200 grid mesh (80,000 triangles) on the recording back end,
// beside a bare loop that runs the same ray-triangle test over the same arrays: the floor the
// export's per-face checks and bookkeeping can approach.
#include "core/settings.h"
#include "mesh/mesh_record.h"
#include "KestraneEngine2.h"
#include "support/bench_engine.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
// With as many rays as columns, r % kGrid gives each ray a column of its own.
constexpr int kGrid = 200, kRays = 200;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}
} // namespace

int main() {
    const auto dir = bench::ScratchFolderEnter("ke2_bench_mesh");
    if (!bench::EngineStart()) return 1;

    std::vector<MESHVERTEX> v;
    std::vector<MESHFACE> f;
    // Both loops include kGrid, since 200 quads need 201 vertices a side: 40,401 in all. The depth
    // ripples between 10.00 and 10.10, so the surface is not flat: x = 1, y = 2 gives 13 % 11 = 2,
    // a z of 10.02.
    for (int y = 0; y <= kGrid; ++y)
        for (int x = 0; x <= kGrid; ++x) {
            MESHVERTEX m{};
            m.position = {static_cast<float>(x), static_cast<float>(y),
                          10.0f + 0.01f * ((x * 7 + y * 3) % 11)};
            m.u = x / static_cast<float>(kGrid);
            m.v = y / static_cast<float>(kGrid);
            v.push_back(m);
        }
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) {
            // The corners of one quad, with rows kGrid + 1 vertices apart: x = 0, y = 1 gives a =
            // 201, b = 202, c = 402, d = 403. The two triangles share the diagonal from a to d and
            // keep the same winding.
            const uint32_t a = y * (kGrid + 1) + x, b = a + 1, c = a + kGrid + 1, d = c + 1;
            f.push_back({{a, c, d}});
            f.push_back({{a, d, b}});
        }
    MD5MESH* mesh = iMeshFromBuffersCreate(v.data(), static_cast<int>(v.size()), f.data(),
                                           static_cast<int>(f.size()), false, false, false, 1, 1.0f, true);
    // The identity rotation; the bare loop's direction (0, 0, 1) is its counterpart, pointing from
    // z = 0 towards the grid.
    D3DXQUATERNION forward(0, 0, 0, 1);
    int hits = 0;
    auto t0 = Clock::now();
    for (int r = 0; r < kRays; ++r) {
        // The offsets 0.5 and 0.25 keep a ray off the quad edges and the diagonal, so it crosses
        // the inside of one triangle. Ray 3 starts at (3.5, 111.25, 0). The bare loop repeats the
        // same origins.
        D3DXVECTOR3 origin(0.5f + r % kGrid, 0.25f + (r * 37) % kGrid, 0), hit, normal;
        D3DXVECTOR2 uv;
        float distance = 0;
        hits += iMeshRaycastEx(mesh, &origin, &forward, 100.0f, &hit, &normal, &uv, distance, false);
    }
    const double engine = Ms(Clock::now() - t0) / kRays;

    int bareHits = 0;
    t0 = Clock::now();
    for (int r = 0; r < kRays; ++r) {
        const D3DXVECTOR3 origin(0.5f + r % kGrid, 0.25f + (r * 37) % kGrid, 0), dir(0, 0, 1);
        float best = 1e6f;
        bool any = false;
        // The nearest hit may be in any face, so there is no early exit: every ray costs 80,000
        // tests.
        for (const MESHFACE& face : f) {
            D3DXVECTOR3 hit;
            float t, u, w;
            if (iIntersectRayTriangleEx(&origin, &dir, &v[face.index[0]].position, &v[face.index[1]].position,
                                        &v[face.index[2]].position, &hit, u, w, t) &&
                t <= 100.0f) {
                any = true;
                if (t < best) best = t;
            }
        }
        // Adds at most one for a ray, however many faces it crosses, so the total can be set
        // against the engine's hit count.
        bareHits += any;
    }
    const double bare = Ms(Clock::now() - t0) / kRays;
    std::printf(
        "ray cast, %zu triangles: iMeshRaycastEx %.3f ms/ray (%d hits), bare loop %.3f ms/ray (%d hits)\n",
        f.size(), engine, hits, bare, bareHits);
    iMeshDestroy(mesh);
    iKestraneEngine_Exit();
    // Leaves the scratch folder first, so the program is not deleting its own working directory.
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
    std::printf("ratio: %.2f\n", engine / bare);
    return 0;
}
