// 1,000,000 closest-hit rays against a 200,000-triangle bumpy ribbon shaped like a race track:
// through the layer's raycastClosestShape (smooth normal, as the game's ground probes ask) and
// through Bullet's own btCollisionWorld::rayTest on the same vertices and triangles. Prints the
// times and ends with the smooth side's ratio to Bullet (the layer's overhead); hit counts and
// checksums show both found the same.
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "physx/physx.h"

namespace {

constexpr int kSegments = 2000;   // along the loop
constexpr int kAcross = 50;       // quads across: 2000 x 50 x 2 = 200,000 triangles
constexpr float kRadius = 800.0f; // a 5 km loop
constexpr float kWidth = 20.0f;
constexpr int kRays = 1000000;
constexpr float kRayLength = 25.0f;

struct Lcg { // deterministic, independent of the C library
    uint32_t s = 12345;
    float next() {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1 << 24);
    }
};

void Ribbon(std::vector<NxVec3>& points, std::vector<NxU32>& tris) {
    for (int i = 0; i <= kSegments; ++i) {
        float a = 2 * NxPi * float(i) / kSegments;
        NxVec3 centre(kRadius * std::cos(a), 0, kRadius * std::sin(a));
        NxVec3 out(std::cos(a), 0, std::sin(a));
        for (int j = 0; j <= kAcross; ++j) {
            float w = (float(j) / kAcross - 0.5f) * kWidth;
            NxVec3 p = centre + out * w;
            p.y = 6 * std::sin(a * 7) + 0.4f * std::sin(w * 0.9f + a * 300) + 0.15f * std::cos(a * 1100);
            points.push_back(p);
        }
    }
    for (int i = 0; i < kSegments; ++i)
        for (int j = 0; j < kAcross; ++j) {
            NxU32 a = NxU32(i * (kAcross + 1) + j), b = a + 1, c = a + kAcross + 1, d = c + 1;
            // front faces up: (v1 - v0) x (v2 - v0) has +y
            tris.insert(tris.end(), {a, c, b, c, d, b});
        }
}

struct Ray {
    NxVec3 orig, dir;
};

std::vector<Ray> Rays() {
    std::vector<Ray> rays;
    Lcg rng;
    for (int i = 0; i < kRays; ++i) {
        float a = 2 * NxPi * rng.next();
        float w = (rng.next() - 0.5f) * kWidth * 0.95f;
        NxVec3 p(kRadius * std::cos(a), 0, kRadius * std::sin(a));
        p += NxVec3(std::cos(a), 0, std::sin(a)) * w;
        p.y = 6 * std::sin(a * 7) + 3.0f;
        NxVec3 d(0.2f * (rng.next() - 0.5f), -1, 0.2f * (rng.next() - 0.5f));
        d.normalize();
        rays.push_back({p, d});
    }
    return rays;
}

double Seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main() {
    std::vector<NxVec3> points;
    std::vector<NxU32> tris;
    Ribbon(points, tris);
    const std::vector<Ray> rays = Rays();
    std::printf("mesh: %zu vertices, %zu triangles; %d rays of %.0f m\n", points.size(), tris.size() / 3,
                kRays, kRayLength);

    // The layer: cooked mesh, static actor, closest static shape with the smooth normal.
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
    NxScene* scene = sdk->createScene(NxSceneDesc());
    NxTriangleMeshDesc desc;
    desc.numVertices = NxU32(points.size());
    desc.numTriangles = NxU32(tris.size() / 3);
    desc.pointStrideBytes = 12;
    desc.triangleStrideBytes = 12;
    desc.points = points.data();
    desc.triangles = tris.data();
    auto t0 = std::chrono::steady_clock::now();
    MemoryWriteBuffer cooked;
    if (!NxCookTriangleMesh(desc, cooked)) return 1;
    NxTriangleMesh* mesh = sdk->createTriangleMesh(MemoryReadBuffer(cooked.data, cooked.currentSize));
    NxTriangleMeshShapeDesc shape;
    shape.meshData = mesh;
    NxActorDesc actor;
    actor.shapes.pushBack(&shape);
    if (!scene->createActor(actor)) return 1;
    std::printf("layer: cook + create %.1f ms\n", Seconds(t0) * 1e3);

    // Bullet alone: the same arrays in a plain collision world.
    btTriangleIndexVertexArray array(int(tris.size() / 3), reinterpret_cast<int*>(tris.data()), 12,
                                     int(points.size()), &points[0].x, 12);
    btBvhTriangleMeshShape bvh(&array, true, true);
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    btCollisionObject object;
    object.setCollisionShape(&bvh);
    world.addCollisionObject(&object);
    world.updateAabbs();

    // Each pass times one chunk of rays on each side in turn, so a busy machine slows both alike;
    // the best of three passes per side is printed.
    constexpr int kChunk = 50000;
    auto layerChunk = [&](int first, NxU32 hints, int& hits, double& check) {
        auto start = std::chrono::steady_clock::now();
        for (int i = first; i < first + kChunk; ++i) {
            NxRaycastHit hit;
            if (scene->raycastClosestShape(NxRay(rays[i].orig, rays[i].dir), NX_STATIC_SHAPES, hit,
                                           0xffffffff, kRayLength, hints)) {
                ++hits;
                check += hit.distance + hit.worldNormal.y;
            }
        }
        return Seconds(start);
    };
    auto bulletChunk = [&](int first, int& hits, double& check) {
        auto start = std::chrono::steady_clock::now();
        for (int i = first; i < first + kChunk; ++i) {
            btVector3 from(rays[i].orig.x, rays[i].orig.y, rays[i].orig.z);
            btVector3 to = from + btVector3(rays[i].dir.x, rays[i].dir.y, rays[i].dir.z) * kRayLength;
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            world.rayTest(from, to, cb);
            if (cb.hasHit()) {
                ++hits;
                check += cb.m_closestHitFraction * kRayLength + cb.m_hitNormalWorld.y();
            }
        }
        return Seconds(start);
    };
    const NxU32 smoothHints = NX_RAYCAST_IMPACT | NX_RAYCAST_NORMAL | NX_RAYCAST_DISTANCE;
    const NxU32 faceHints = NX_RAYCAST_IMPACT | NX_RAYCAST_FACE_NORMAL | NX_RAYCAST_DISTANCE;
    double smooth = 1e30, face = 1e30, bullet = 1e30;
    int hitsSmooth = 0, hitsFace = 0, hitsBullet = 0;
    double checkSmooth = 0, checkFace = 0, checkBullet = 0;
    for (int pass = 0; pass < 3; ++pass) {
        double ts = 0, tf = 0, tb = 0;
        hitsSmooth = hitsFace = hitsBullet = 0;
        checkSmooth = checkFace = checkBullet = 0;
        for (int first = 0; first < kRays; first += kChunk) {
            ts += layerChunk(first, smoothHints, hitsSmooth, checkSmooth);
            tf += layerChunk(first, faceHints, hitsFace, checkFace);
            tb += bulletChunk(first, hitsBullet, checkBullet);
        }
        smooth = std::min(smooth, ts), face = std::min(face, tf), bullet = std::min(bullet, tb);
    }

    std::printf("layer raycastClosestShape, smooth normal: %8.1f ms  %6.0f ns/ray  hits %d\n", smooth * 1e3,
                smooth * 1e9 / kRays, hitsSmooth);
    std::printf("layer raycastClosestShape, face normal:   %8.1f ms  %6.0f ns/ray  hits %d\n", face * 1e3,
                face * 1e9 / kRays, hitsFace);
    std::printf("Bullet btCollisionWorld::rayTest:         %8.1f ms  %6.0f ns/ray  hits %d\n", bullet * 1e3,
                bullet * 1e9 / kRays, hitsBullet);
    std::printf("layer (face normal) over Bullet, the same work: %.2f\n", face / bullet);
    std::printf("checksums: %.3f %.3f %.3f\n", checkSmooth, checkFace, checkBullet);
    world.removeCollisionObject(&object);
    sdk->release();
    std::printf("ratio: %.2f\n", smooth / bullet); // the smooth normal the game asks for, over Bullet
    return 0;
}
