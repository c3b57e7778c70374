// 1,000,000 closest-hit rays against a 200,000-triangle bumpy ribbon shaped like a race track,
// cooked from an engine mesh file by iPhysxActorTriangleMeshCreate: through
// iPhysxActorRaycastClosestStaticShape (smooth normal, as the game's ground probes ask) and through
// Bullet's own btCollisionWorld::rayTest on the same vertices and triangles. Prints both times and
// ends with their ratio (the engine's overhead); hit counts and checksums show both found the same.
#include <btBulletCollisionCommon.h>

#include "mesh/mesh_binary_format.h"
#include "KestraneEngine2.h"
#include "support/bench_engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using bench::kRibbonRadius, bench::kRibbonWidth, bench::kPi, bench::V3;
constexpr int kRays = 1000000;
constexpr float kRayLength = 25.0f;

struct Lcg { // deterministic, independent of the C library
    uint32_t s = 12345;
    float next() {
        s = s * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so only the top 24 are
        // used. That is also what a float holds exactly: results run from 0 to 16777215/16777216
        // and never reach 1.
        return float(s >> 8) / float(1 << 24);
    }
};

// Writes the ribbon as a single-part mesh file. Each vertex gets a blank weighted record to keep
// the two lists the same length, and its normal is plain +y whatever the slope. The length of tris
// must be a multiple of 3. Returns false if the file can't be opened.
bool WriteMesh(const char* path, const std::vector<V3>& points, const std::vector<uint32_t>& tris) {
    MeshBinaryPart part;
    for (const V3& p : points) {
        BinaryVertexRecord v{};
        v.position[0] = v.previousPosition[0] = p.x;
        v.position[1] = v.previousPosition[1] = p.y;
        v.position[2] = v.previousPosition[2] = p.z;
        v.normal[1] = 1;
        v.tangentW = 1;
        part.vertices.push_back(v);
        part.weightedVertices.push_back(MeshWeightedVertexRecord{});
    }
    for (size_t i = 0; i < tris.size(); i += 3)
        part.faces.push_back(BinaryFaceRecord{{tris[i], tris[i + 1], tris[i + 2]}});
    MeshBinaryFile file;
    file.parts.push_back(std::move(part));
    const std::vector<uint8_t> bytes = MeshBinaryEncode(file);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bool(out);
}

// A ray as the export takes it (origin and the turn of +z) and as Bullet takes it (from, to).
struct Ray {
    D3DXVECTOR3 origin;
    D3DXQUATERNION turn;
    btVector3 from, to;
};

// Builds all the rays before any timing starts, so the random numbers and the trigonometry stay
// out of both results.
std::vector<Ray> Rays() {
    std::vector<Ray> rays;
    Lcg rng;
    const D3DXVECTOR3 forward(0, 0, 1);
    for (int i = 0; i < kRays; ++i) {
        float a = 2 * kPi * rng.next();
        // Keeps the origin within 47.5% of the width on either side of the centre line, clear of
        // the ribbon's edges.
        float w = (rng.next() - 0.5f) * kRibbonWidth * 0.95f;
        D3DXVECTOR3 p((kRibbonRadius + w) * std::cos(a), 6 * std::sin(a * 7) + 3.0f,
                      (kRibbonRadius + w) * std::sin(a));
        // Mostly downward: x and z stay within 0.1 of zero against a y of -1, a tilt of about 8
        // degrees at most.
        D3DXVECTOR3 d(0.2f * (rng.next() - 0.5f), -1, 0.2f * (rng.next() - 0.5f));
        float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        d = D3DXVECTOR3(d.x / l, d.y / l, d.z / l);
        // The shortest turn of +z onto d.
        D3DXQUATERNION q(-d.y, d.x, 0, 1 + d.z), n;
        // Before normalising, q is the cross product of +z and d, with 1 plus their dot product as
        // w. Straight down gives (1, 0, 0, 1), a quarter turn about x. Only d = -z would leave all
        // four at zero, and d.z stays near 0 here.
        iQuaternionNormalize(&n, &q);
        D3DXVECTOR3 dir;
        // Bullet's segment is built from the turned vector, not from d, so it carries the rounding
        // of the quaternion that the engine is given.
        iVectorRotate(&dir, &forward, &n);
        btVector3 from(p.x, p.y, p.z);
        rays.push_back({p, n, from, from + btVector3(dir.x, dir.y, dir.z) * kRayLength});
    }
    return rays;
}

double Seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main() {
    // The mesh is written and loaded by the bare name track.bin, so the folder has to be entered
    // first.
    bench::ScratchFolderEnter("ke2_bench_physics");
    if (!bench::EngineStart()) return 1;

    std::vector<V3> points;
    std::vector<uint32_t> tris;
    bench::Ribbon(points, tris);
    if (!WriteMesh("track.bin", points, tris)) return 1;
    const std::vector<Ray> rays = Rays();
    std::printf("mesh: %zu vertices, %zu triangles; %d rays of %.0f m\n", points.size(), tris.size() / 3,
                kRays, kRayLength);

    PHYSXMATERIAL* material = iPhysxMaterialCreate(0, 0.5f, 0.5f);
    PHYSXCOLLISIONMASK* mask = iPhysxCollisionMaskCreate(1, 1, 1, 1);
    D3DXVECTOR3 at(0, 0, 0);
    D3DXQUATERNION q(0, 0, 0, 1);
    auto t0 = std::chrono::steady_clock::now();
    PHYSXACTOR* track =
        iPhysxActorTriangleMeshCreate((char*)"track.bin", true, &at, &q, material, mask, false);
    if (!track) return 1;
    std::printf("engine: load + cook + create %.1f ms\n", Seconds(t0) * 1e3);

    // Bullet keeps pointers into points and tris and copies neither, so both must stay unchanged
    // and alive as long as the shape. The strides of 12 bytes rely on three packed floats a vertex
    // and three 32-bit indices a triangle.
    btTriangleIndexVertexArray array(int(tris.size() / 3), reinterpret_cast<int*>(tris.data()), 12,
                                     int(points.size()), &points[0].x, 12);
    btBvhTriangleMeshShape bvh(&array, true, true);
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    btCollisionObject object;
    // The object keeps its default identity transform, which matches the position and rotation
    // given to the engine's actor.
    object.setCollisionShape(&bvh);
    world.addCollisionObject(&object);
    world.updateAabbs();

    // Chunks alternate between the sides so a busy machine slows both alike; best of three passes.
    constexpr int kChunk = 50000;
    // Times kChunk rays from first on and adds to the caller's hit count and checksum. It reads
    // rays up to first + kChunk, so kRays must be a multiple of kChunk; here that makes 20 chunks
    // a pass.
    auto engineChunk = [&](int first, int& hits, double& check) {
        auto start = std::chrono::steady_clock::now();
        for (int i = first; i < first + kChunk; ++i) {
            D3DXVECTOR3 origin = rays[i].origin, hit, normal;
            D3DXQUATERNION turn = rays[i].turn;
            float distance = 0;
            if (iPhysxActorRaycastClosestStaticShape(track, &origin, &turn, kRayLength, &hit, &normal,
                                                     distance, true)) {
                ++hits;
                check += distance + normal.y;
            }
        }
        return Seconds(start);
    };
    auto bulletChunk = [&](int first, int& hits, double& check) {
        auto start = std::chrono::steady_clock::now();
        for (int i = first; i < first + kChunk; ++i) {
            // A new callback for each ray: it remembers the closest fraction so far, and a reused
            // one would reject hits beyond the previous ray's.
            btCollisionWorld::ClosestRayResultCallback cb(rays[i].from, rays[i].to);
            world.rayTest(rays[i].from, rays[i].to, cb);
            if (cb.hasHit()) {
                ++hits;
                // The hit fraction runs from 0 to 1 along the segment, so 0.12 of 25 is a distance
                // of 3, the same measure the engine returns.
                check += cb.m_closestHitFraction * kRayLength + cb.m_hitNormalWorld.y();
            }
        }
        return Seconds(start);
    };
    double engine = 1e30, bullet = 1e30;
    int hitsEngine = 0, hitsBullet = 0;
    double checkEngine = 0, checkBullet = 0;
    for (int pass = 0; pass < 3; ++pass) {
        double te = 0, tb = 0;
        // Cleared each pass, so the printed counts and checksums cover one pass of kRays rays, not
        // the sum of three.
        hitsEngine = hitsBullet = 0;
        checkEngine = checkBullet = 0;
        for (int first = 0; first < kRays; first += kChunk) {
            te += engineChunk(first, hitsEngine, checkEngine);
            tb += bulletChunk(first, hitsBullet, checkBullet);
        }
        engine = std::min(engine, te), bullet = std::min(bullet, tb);
    }
    std::printf("iPhysxActorRaycastClosestStaticShape (smooth): %8.1f ms  %6.0f ns/ray  hits %d\n",
                engine * 1e3, engine * 1e9 / kRays, hitsEngine);
    std::printf("Bullet btCollisionWorld::rayTest:             %8.1f ms  %6.0f ns/ray  hits %d\n",
                bullet * 1e3, bullet * 1e9 / kRays, hitsBullet);
    std::printf("checksums: %.3f %.3f (the engine's adds smooth normals, Bullet's face normals)\n",
                checkEngine, checkBullet);
    // Locals are destroyed in reverse order, the object before the world. The world must let go of
    // it first, or its destructor would reach a dead object.
    world.removeCollisionObject(&object);
    iPhysxActorDestroy(track);
    iKestraneEngine_Exit();
    std::printf("ratio: %.2f\n", engine / bullet); // engine over Bullet
    return 0;
}
