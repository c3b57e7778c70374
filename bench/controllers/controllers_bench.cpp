// The physics step of a race-sized scene: 40 capsule character controllers (the game's bike count)
// walking round the ray-cast bench's 200,000-triangle bumpy ribbon shaped like a race track (cooked by
// iPhysxActorTriangleMeshFromBuffersCreate), each frame's controller update and simulation step as the
// engine's frame runs them; beside it the same step with 40 plain Bullet rigid capsules driven at the
// same speed on a btBvhTriangleMeshShape of the same triangles in a btDiscreteDynamicsWorld. Prints
// both times per step and their ratio; the distances covered show both sides really moved. Bullet's
// own sweep-based btKinematicCharacterController on the same triangles is printed as a third
// reference: it does the same kind of work as the engine's controllers. Ends with "ratio: X", the
// engine's best chunk over the rigid capsules'. With the argument "engine" only the engine's side
// runs, for a profiler.
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <btBulletDynamicsCommon.h>

#include "physics/services.h"
#include "KestraneEngine2.h"
#include "support/bench_engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::kRibbonRadius, bench::kPi, bench::V3;
constexpr int kBikes = 40;
constexpr float kSpeed = 30.0f; // metres a second
// The height is that of the cylinder between the two round caps, so a capsule is 1 + 2 * 0.5 = 2
// high in all.
constexpr float kCapsuleRadius = 0.5f, kCapsuleHeight = 1.0f;
constexpr float kStep = 1.0f / 60.0f;
// Two simulated seconds. The fall from 1.5 above the surface takes about 0.55 s, or 33 steps, so
// the capsules have landed before timing starts.
constexpr int kWarmUpFrames = 120;
constexpr int kChunkFrames = 100;
constexpr int kChunks = 6;

// The ribbon in the engine's vertex and face records, as the buffers create takes them.
PHYSXACTOR* TrackCreate(const std::vector<V3>& points, const std::vector<uint32_t>& tris,
                        PHYSXMATERIAL* material, PHYSXCOLLISIONMASK* mask) {
    // Fields other than the two positions stay zero. The positions start equal, so a vertex has no
    // movement between the previous and the present state.
    std::vector<MESHVERTEX> vertices(points.size(), MESHVERTEX{});
    for (size_t i = 0; i < points.size(); ++i)
        vertices[i].position = vertices[i].previousPosition =
            D3DXVECTOR3(points[i].x, points[i].y, points[i].z);
    std::vector<MESHFACE> faces(tris.size() / 3);
    // The flat index list holds three entries a triangle, so face 2 takes entries 6, 7 and 8.
    for (size_t i = 0; i < faces.size(); ++i)
        for (int k = 0; k < 3; ++k)
            faces[i].index[k] = tris[3 * i + k];
    D3DXVECTOR3 at(0, 0, 0);
    D3DXQUATERNION q(0, 0, 0, 1);
    return iPhysxActorTriangleMeshFromBuffersCreate(vertices.data(), int(vertices.size()), faces.data(),
                                                    int(faces.size()), false, &at, &q, material, mask, false);
}

// Start of bike i: spread round the loop and across the ribbon, 1.5 above the surface.
V3 StartOf(int i) {
    // Bikes start 9 degrees apart. The offset w steps through -6, -3, 0, 3 and 6, so bike 7 starts
    // at 63 degrees with w = 0. The capsule's centre is 1 above its lowest point, which puts it
    // 2.5 above the surface.
    float a = 2 * kPi * float(i) / kBikes;
    float w = (float(i % 5) - 2) * 3;
    float centre = kCapsuleRadius + kCapsuleHeight / 2;
    return {(kRibbonRadius + w) * std::cos(a), bench::RibbonHeight(a, w) + centre + 1.5f,
            (kRibbonRadius + w) * std::sin(a)};
}

// Round the loop: the tangent at a point.
V3 Heading(float x, float z) {
    // The angle is recovered from the position, so the radius does not matter and the result is a
    // level vector of length 1. At (r, 0) the angle is 0 and the heading is (0, 0, 1).
    float a = std::atan2(z, x);
    return {-std::sin(a), 0, std::cos(a)};
}

double Seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Bullet keeps plain pointers between these objects, so the order of the members matters: config,
// dispatcher, broadphase and solver are built before the world that uses them and destroyed after
// it. The caller's points and tris must also outlive this object, since the mesh shape reads them
// in place.
struct BulletSide {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> trackShape;
    std::unique_ptr<btRigidBody> track;
    btCapsuleShape capsule{kCapsuleRadius, kCapsuleHeight};
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bikes;

    BulletSide(std::vector<V3>& points, std::vector<uint32_t>& tris) {
        world.setGravity(btVector3(0, -9.8f, 0));
        // The strides of 12 bytes stand for three 4-byte indices a triangle and three floats a
        // vertex. This relies on V3 being exactly x, y and z without padding. The arrays are
        // referenced and not copied.
        array = std::make_unique<btTriangleIndexVertexArray>(int(tris.size() / 3),
                                                             reinterpret_cast<int*>(tris.data()), 12,
                                                             int(points.size()), &points[0].x, 12);
        trackShape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true, true);
        // Mass 0 makes the track a static body, so it needs neither inertia nor a motion state.
        track = std::make_unique<btRigidBody>(0, nullptr, trackShape.get());
        world.addRigidBody(track.get());
        btVector3 inertia;
        capsule.calculateLocalInertia(1, inertia);
        for (int i = 0; i < kBikes; ++i) {
            V3 p = StartOf(i);
            states.push_back(std::make_unique<btDefaultMotionState>(
                btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z))));
            bikes.push_back(std::make_unique<btRigidBody>(1, states.back().get(), &capsule, inertia));
            bikes.back()->setAngularFactor(0); // upright, as the controllers are
            // Bullet puts slow bodies to sleep and then skips them; this keeps the 40 capsules in
            // the simulation throughout, so the load stays constant.
            bikes.back()->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(bikes.back().get());
        }
    }
    // Members are destroyed in reverse order, so the bodies go before the world. They are taken
    // out of it first, so that it does not keep pointers to deleted bodies.
    ~BulletSide() {
        for (auto& b : bikes)
            world.removeRigidBody(b.get());
        world.removeRigidBody(track.get());
    }
    void Step() {
        for (auto& b : bikes) {
            const btVector3& p = b->getCenterOfMassPosition();
            V3 h = Heading(p.x(), p.z());
            // The horizontal velocity is overwritten each step, which cancels what friction and
            // bumps took from it. The vertical part is kept, so gravity and contacts still act.
            b->setLinearVelocity(btVector3(h.x * kSpeed, b->getLinearVelocity().y(), h.z * kSpeed));
        }
        // With the time passed equal to the fixed step and at most one substep, a call advances
        // the world by one step and does not interpolate.
        world.stepSimulation(kStep, 1, kStep);
    }
    // Sums the horizontal straight-line distance of the bikes from their starts, not the length of
    // their paths. A bike that has gone once round the loop counts as almost 0, so the figure
    // shows movement and does not measure speed.
    double Travelled() const {
        double sum = 0;
        for (int i = 0; i < kBikes; ++i) {
            V3 s = StartOf(i);
            btVector3 p = bikes[i]->getCenterOfMassPosition();
            sum += std::hypot(p.x() - s.x, p.z() - s.z);
        }
        return sum;
    }
};

// Bullet's kinematic character controller: a ghost object swept up, along and down each step.
struct BulletKinematicSide {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btGhostPairCallback ghostPairs;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> trackShape;
    std::unique_ptr<btCollisionObject> track;
    btCapsuleShape capsule{kCapsuleRadius, kCapsuleHeight};
    std::vector<std::unique_ptr<btPairCachingGhostObject>> ghosts;
    std::vector<std::unique_ptr<btKinematicCharacterController>> bikes;

    BulletKinematicSide(std::vector<V3>& points, std::vector<uint32_t>& tris) {
        // Without this callback the ghosts' own pair caches stay empty, and the controllers would
        // find no track to stand on. It is set before any object joins the world.
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
        world.setGravity(btVector3(0, -9.8f, 0));
        array = std::make_unique<btTriangleIndexVertexArray>(int(tris.size() / 3),
                                                             reinterpret_cast<int*>(tris.data()), 12,
                                                             int(points.size()), &points[0].x, 12);
        trackShape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true, true);
        track = std::make_unique<btCollisionObject>();
        track->setCollisionShape(trackShape.get());
        // Static objects are paired with everything but other static objects. Bullet makes a pair
        // only if both masks accept it, so this mask has to let the characters in.
        world.addCollisionObject(track.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        for (int i = 0; i < kBikes; ++i) {
            V3 p = StartOf(i);
            auto ghost = std::make_unique<btPairCachingGhostObject>();
            ghost->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            ghost->setCollisionShape(&capsule);
            ghost->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
            auto bike = std::make_unique<btKinematicCharacterController>(ghost.get(), &capsule, 0.05f,
                                                                         btVector3(0, 1, 0));
            bike->setGravity(btVector3(0, -9.8f, 0));
            // Characters are left out of the mask, so these capsules do not collide with one
            // another and meet the track alone.
            world.addCollisionObject(ghost.get(), btBroadphaseProxy::CharacterFilter,
                                     btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter);
            // Makes the world run the controller within stepSimulation; adding the ghost by itself
            // would not move it.
            world.addAction(bike.get());
            // The vectors own the ghosts and controllers, while the world and the controllers hold
            // plain pointers. As ghosts is declared before bikes, the controllers are destroyed
            // before the ghosts they point to.
            ghosts.push_back(std::move(ghost));
            bikes.push_back(std::move(bike));
        }
    }
    // The controllers and objects are taken out of the world while they still exist, since the
    // members declared after the world are destroyed before it.
    ~BulletKinematicSide() {
        for (size_t i = 0; i < bikes.size(); ++i) {
            world.removeAction(bikes[i].get());
            world.removeCollisionObject(ghosts[i].get());
        }
        world.removeCollisionObject(track.get());
    }
    void Step() {
        for (size_t i = 0; i < bikes.size(); ++i) {
            const btVector3& p = ghosts[i]->getWorldTransform().getOrigin();
            V3 h = Heading(p.x(), p.z());
            // Bullet takes a walk direction as the distance for one step and not as a velocity: 30
            // m/s * 1/60 s = 0.5 m.
            bikes[i]->setWalkDirection(btVector3(h.x, 0, h.z) * (kSpeed * kStep));
        }
        world.stepSimulation(kStep, 1, kStep);
    }
    double Travelled() const {
        double sum = 0;
        for (int i = 0; i < kBikes; ++i) {
            V3 s = StartOf(i);
            const btVector3& p = ghosts[size_t(i)]->getWorldTransform().getOrigin();
            sum += std::hypot(p.x() - s.x, p.z() - s.z);
        }
        return sum;
    }
};

// Holds plain pointers and has no destructor, so the controllers live until main destroys them,
// which it does before the engine exits.
struct EngineSide {
    std::vector<PHYSXCHARACTERCONTROLLER*> bikes;

    // Stops at the first controller that cannot be made and returns false. The list then ends in a
    // null pointer, so Step must not be called after a failure.
    bool Create() {
        for (int i = 0; i < kBikes; ++i) {
            V3 p = StartOf(i);
            D3DXVECTOR3 at(p.x, p.y, p.z);
            bikes.push_back(iPhysxCharacterControllerCapsuleCreate(&at, kCapsuleRadius, kCapsuleHeight, 0.05f,
                                                                   0.5f, 45, nullptr, false));
            if (!bikes.back()) return false;
        }
        return true;
    }
    // One physics frame as the engine's frame runs it: collect the running step, walk the
    // controllers, start the next step.
    void Step() {
        for (PHYSXCHARACTERCONTROLLER* c : bikes) {
            D3DXVECTOR3 p;
            iPhysxCharacterControllerLocation(c, &p);
            V3 h = Heading(p.x, p.z);
            D3DXVECTOR3 d(h.x, 0, h.z);
            // The direction has length 1 and the speed is passed beside it in metres a second,
            // unlike the kinematic side, where the step time is multiplied in.
            iPhysxCharacterControllerMove(c, &d, kSpeed);
        }
        PhysxSceneResultsFetch();
        PhysxCharacterControllersUpdate();
        PhysxSceneSimulate();
    }
    double Travelled() const {
        double sum = 0;
        for (int i = 0; i < kBikes; ++i) {
            V3 s = StartOf(i);
            D3DXVECTOR3 p;
            iPhysxCharacterControllerLocation(bikes[i], &p);
            sum += std::hypot(p.x - s.x, p.z - s.z);
        }
        return sum;
    }
    // Counts the controllers that report a contact below them. It shows that they walk on the
    // track; a distance alone would also grow for one that fell while moving.
    int Grounded() const {
        int n = 0;
        for (PHYSXCHARACTERCONTROLLER* c : bikes)
            n += iPhysxCharacterControllerCollisionDown(c) ? 1 : 0;
        return n;
    }
};

} // namespace

int main(int argc, char** argv) {
    // "engine": only the engine's side, for a profiler.
    const bool engineOnly = argc > 1 && std::string(argv[1]) == "engine";
    bench::ScratchFolderEnter("ke2_bench_controllers");
    if (!bench::EngineStart()) return 1;

    // Declared before the two Bullet sides and so destroyed after them, which their mesh shapes
    // need. The vectors must not be resized once those sides exist.
    std::vector<V3> points;
    std::vector<uint32_t> tris;
    bench::Ribbon(points, tris);
    std::printf("track: %zu vertices, %zu triangles; %d capsules at %.0f m/s, steps of 1/60 s\n",
                points.size(), tris.size() / 3, kBikes, kSpeed);

    PHYSXMATERIAL* material = iPhysxMaterialCreate(0, 0.5f, 0.5f);
    PHYSXCOLLISIONMASK* mask = iPhysxCollisionMaskCreate(1, 1, 1, 1);
    PHYSXACTOR* track = TrackCreate(points, tris, material, mask);
    if (!track) return 1;
    iPhysxActorGroupNonPushableSet(track); // the group the controllers walk on

    EngineSide engine;
    if (!engine.Create()) return 1;
    if (engineOnly) {
        // For the profiler the warm-up is timed along with the rest: 120 + 6 * 100 = 720 steps,
        // reported as one mean with no best chunk.
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kWarmUpFrames + kChunks * kChunkFrames; ++i)
            engine.Step();
        std::printf("engine: %.1f us/step; travelled %.0f m, on the ground %d/%d\n",
                    Seconds(t0) * 1e6 / (kWarmUpFrames + kChunks * kChunkFrames), engine.Travelled(),
                    engine.Grounded(), kBikes);
        return 0;
    }
    BulletSide bullet(points, tris);
    BulletKinematicSide kinematic(points, tris);
    // The sides warm up by the same number of untimed steps, so they enter the first chunk at the
    // same simulated time.
    for (int i = 0; i < kWarmUpFrames; ++i) {
        engine.Step();
        bullet.Step();
        kinematic.Step();
    }

    // Chunks alternate between the sides so a busy machine slows both alike; best chunk of each.
    double engineBest = 1e30, bulletBest = 1e30, engineTotal = 0, bulletTotal = 0;
    // The best times start far above a possible chunk time, so the first chunk replaces them.
    double kinematicBest = 1e30, kinematicTotal = 0;
    for (int chunk = 0; chunk < kChunks; ++chunk) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kChunkFrames; ++i)
            engine.Step();
        double te = Seconds(t0);
        t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kChunkFrames; ++i)
            bullet.Step();
        double tb = Seconds(t0);
        t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kChunkFrames; ++i)
            kinematic.Step();
        double tk = Seconds(t0);
        kinematicBest = std::min(kinematicBest, tk), kinematicTotal += tk;
        engineBest = std::min(engineBest, te), bulletBest = std::min(bulletBest, tb);
        engineTotal += te, bulletTotal += tb;
    }
    // Turns the seconds of a chunk into microseconds a step: 0.02 s for 100 steps is 0.02 * 10,000
    // = 200 us. The totals cover kChunks chunks, so the means are also divided by that.
    const double perStep = 1e6 / kChunkFrames;
    std::printf("engine, 40 character controllers (update + step): %8.1f us/step best, %8.1f mean\n",
                engineBest * perStep, engineTotal * perStep / kChunks);
    std::printf("Bullet, 40 rigid capsules (btDiscreteDynamicsWorld): %6.1f us/step best, %8.1f mean\n",
                bulletBest * perStep, bulletTotal * perStep / kChunks);
    // Both sides ran the same number of steps, so the chunk times can be divided as they are: 0.03
    // s against 0.02 s gives 1.50, and a figure above 1 means the engine is slower.
    std::printf("ratio engine / Bullet: %.2f (best), %.2f (mean)\n", engineBest / bulletBest,
                engineTotal / bulletTotal);
    std::printf("reference, Bullet's btKinematicCharacterController x 40: %6.1f us/step best, %8.1f mean; "
                "engine / it: %.2f (best)\n",
                kinematicBest * perStep, kinematicTotal * perStep / kChunks, engineBest / kinematicBest);
    std::printf("travelled: engine %.0f m, Bullet %.0f m, kinematic %.0f m (straight-line sums); controllers "
                "on the ground: %d/%d\n",
                engine.Travelled(), bullet.Travelled(), kinematic.Travelled(), engine.Grounded(), kBikes);
    std::printf("ratio: %.2f\n", engineBest / bulletBest);
    // Taken by reference, so the destroy call gets the vector's own pointer and not a copy. The
    // controllers go first, then the track they walk on, then the engine.
    for (PHYSXCHARACTERCONTROLLER*& c : engine.bikes)
        iPhysxCharacterControllerDestroy(c);
    iPhysxActorDestroy(track);
    iKestraneEngine_Exit();
    return 0;
}
