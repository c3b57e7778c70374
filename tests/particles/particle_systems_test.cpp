/*
 * Creates particle systems through the public calls and compares their internal records with
 * values worked out by hand or replayed from the random generator. System turns a handle into its
 * record, which setters then change and the checks read directly; BufferAs reads back what reached
 * a GPU buffer. No test here runs a frame, so the clip plane and group tests call the update
 * functions themselves between a setter and the check. The expected start data depends on the
 * exact sequence of random draws, and the slot test on how many systems are alive.
 */
#include "d3dx/d3dx_math.h"
#include "particle_fixture.h"
#include "particles/services.h"
#include "win32/crt_rand.h"

#include <cmath>

namespace {

using particletest::BufferAs;
using particletest::ParticleTest;
using particletest::System;

constexpr float kDegrees = 0.017453292519943295f;

// Maps the CRT generator's 0 to 32767 onto 0 up to but not including 1. Each call uses up one
// number, so the calls below must stay in the order creation makes them.
float Draw() {
    return static_cast<float>(win32::CrtRand()) / 32768.0f;
}

TEST_F(ParticleTest, StartDataComesFromTheEnginesGeneratorInItsOrder) {
    win32::CrtSrand(77);
    PARTICLE* p = iParticleCreate(3, 3, 0.5f, true);
    ASSERT_NE(p, nullptr);
    const ParticleRecord& r = System(p);
    // Seeding again rewinds the sequence that creation has just consumed, so the loop replays the
    // same draws.
    win32::CrtSrand(77);
    for (int i = 0; i < 3; ++i) {
        // Separate declarators are evaluated left to right, so yaw takes the first draw and pitch
        // the second. As arguments of one call their order would be unspecified. Yaw spans -180 to
        // 180 degrees and pitch 35 to 155.
        const float yaw = Draw() * 360 - 180, pitch = Draw() * 120 + 35;
        D3DXQUATERNION q;
        D3DXQuaternionRotationYawPitchRoll(&q, yaw * kDegrees, pitch * kDegrees, 0);
        D3DXVECTOR3 v{0, 0, 1};
        iVectorRotate(&v, &v, &q);
        // The first offset drawn belongs to z and the second to x, each within a quarter unit of
        // zero.
        const float a = Draw() * 0.5f - 0.25f, b = Draw() * 0.5f - 0.25f;
        const float spin = Draw() * 360 - 180;
        const ParticleStateRecord& s = r.states[i];
        EXPECT_FLOAT_EQ(s.position.x, b);
        EXPECT_FLOAT_EQ(s.position.y, 20.0f);
        EXPECT_FLOAT_EQ(s.position.z, a);
        EXPECT_NEAR(s.velocity.x, v.x * 0.15f, 1e-6f);
        EXPECT_NEAR(s.velocity.y, v.y * 0.15f, 1e-6f);
        EXPECT_FLOAT_EQ(s.spin, spin);
        EXPECT_EQ(s.value, 0.5f);
        EXPECT_EQ(s.kind, i % 2 == 0 ? 2.0f : 1.0f); // kind 3 alternates from 2.0
        EXPECT_EQ(r.spawn[i].zero, 0.0f);
        EXPECT_FLOAT_EQ(r.spawn[i].position.x, b);
    }
    // The GPU rows are the CPU start data.
    const auto gpu = BufferAs<ParticleStateRecord>(r.stateBuffer);
    ASSERT_EQ(gpu.size(), 3u);
    EXPECT_EQ(gpu[2].position.x, r.states[2].position.x);
}

TEST_F(ParticleTest, CountKindAndDispatchSize) {
    struct Case {
        int count, kind;
        int stored, n;
        float firstKind;
    };
    // Count 0 is raised to 1. The group count n is the same on each axis, and the rows fit the
    // smallest n with n * n * n * 1024 >= count: 1025 needs 2, 8192 still fits 2 (8 * 1024), and
    // 8193 needs 3. Kinds outside the range are accepted too: -4 starts at 0.0 and 7 at 2.0.
    const Case cases[] = {{0, 7, 1, 1, 2.0f},
                          {1024, 0, 1024, 1, 0.0f},
                          {1025, 1, 1025, 2, 1.0f},
                          {8192, 2, 8192, 2, 2.0f},
                          {8193, -4, 8193, 3, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        PARTICLE* p = iParticleCreate(c.count, c.kind, 0, false);
        ASSERT_NE(p, nullptr);
        const ParticleRecord& r = System(p);
        EXPECT_EQ(r.count, c.stored);
        EXPECT_EQ(r.dispatch[0], c.n);
        EXPECT_EQ(r.dispatch[2], c.n);
        EXPECT_EQ(r.compute.groupsY, c.n);
        EXPECT_EQ(r.states[0].kind, c.firstKind);
        iParticleDestroy(p);
    }
}

class SmallParticleTable : public ParticleTest {
    // Leaves room for two systems, so the third create in the test below must fail.
    void Limits() override { WriteFile("_res\\settings\\arrays.ini", "[OBJECT LIMITS]\r\nParticle=2\r\n"); }
};

TEST_F(SmallParticleTable, AReusedSlotStartsShownInEveryCameraAndAFullTableSaysSoEveryTime) {
    PARTICLE* a = iParticleCreate(1, 0, 0, false);
    PARTICLE* b = iParticleCreate(1, 0, 0, false);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(iParticleCreate(1, 0, 0, false), nullptr);
    EXPECT_EQ(iParticleCreate(1, 0, 0, false), nullptr);
    EXPECT_EQ(Messages("Max Particles Created!"), 2);

    // Camera handles are small integers cast to pointers, and this one selects entry 3 of
    // allowRender.
    CAMERA* camera = reinterpret_cast<CAMERA*>(intptr_t(3));
    iParticleAllowRenderInCameraSet(a, camera, false);
    iParticleAllowRenderInCameraSet(a, reinterpret_cast<CAMERA*>(intptr_t(100000)),
                                    false); // outside: ignored
    // Destroy nulls the handle it is given, so a copy is kept to try the stale value and to
    // recognise the slot later.
    PARTICLE* copy = a;
    EXPECT_TRUE(iParticleDestroy(a));
    EXPECT_EQ(a, nullptr);
    EXPECT_FALSE(iParticleDestroy(copy));
    PARTICLE* again = iParticleCreate(1, 0, 0, false);
    // With b still alive the freed slot is the only one left, so the new handle must equal the old
    // one.
    EXPECT_EQ(again, copy);
    EXPECT_EQ((*System(again).allowRender)[3], 1); // the last occupant's hide flag is gone
    EXPECT_EQ((*System(again).allowRender)[2], 1);
}

TEST_F(ParticleTest, RenderModesSetBlendFactorsAndDepthWrite) {
    PARTICLE* p = iParticleCreate(1, 0, 0, false);
    const ParticleRecord& r = System(p);
    struct Case {
        int mode;
        D3D11_BLEND src, dst, srcAlpha, dstAlpha;
    };
    // Row order matters: mode 5 is not recognised and must keep the factors that mode 3 set just
    // before it.
    const Case cases[] = {
        {1, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ONE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ONE},
        {2, D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_BLEND_ZERO},
        {3, D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_BLEND_ONE},
        {5, D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_BLEND_ONE}, // unchanged
        {0, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_SRC_ALPHA,
         D3D11_BLEND_INV_SRC_ALPHA},
    };
    // Alternates per row, so mode 5 runs with true: an unknown mode leaves the blend alone but
    // still applies the depth switch.
    bool depth = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        iParticleRenderModeSet(p, c.mode, depth);
        // Index 7 is the last of D3D11's eight targets, so the factors must reach beyond the first
        // one.
        const auto& rt = r.blendDesc.RenderTarget[7];
        EXPECT_EQ(rt.SrcBlend, c.src);
        EXPECT_EQ(rt.DestBlend, c.dst);
        EXPECT_EQ(rt.SrcBlendAlpha, c.srcAlpha);
        EXPECT_EQ(rt.DestBlendAlpha, c.dstAlpha);
        EXPECT_EQ(r.depthStencilDesc.DepthWriteMask,
                  depth ? D3D11_DEPTH_WRITE_MASK_ALL : D3D11_DEPTH_WRITE_MASK_ZERO);
        depth = !depth;
    }
}

TEST_F(ParticleTest, EmitOffKeepsTheLastEmitterAndTheClipPlaneFollowsItsOrientation) {
    PARTICLE* p = iParticleCreate(1, 0, 0, false);
    ParticleRecord& r = System(p);
    D3DXVECTOR3 at{1, 2, 3}, elsewhere{9, 9, 9};
    iParticleEmit(p, &at, 5, 0.5f, true);
    // Switching emission off ignores the count and location passed with it: 5 and x = 1 survive,
    // not 7 and 9.
    iParticleEmit(p, &elsewhere, 7, 2.0f, false);
    EXPECT_EQ(r.compute.emitting, 0);
    EXPECT_EQ(r.compute.emitCount, 5);
    EXPECT_EQ(r.compute.emitLocation.x, 1.0f);

    // Enabled before any orientation: the plane faces +z through the location.
    iParticleClipPlaneLocationSet(p, &at);
    iParticleClipPlaneEnable(p, true);
    ParticleClipPlaneUpdate(1);
    EXPECT_FLOAT_EQ(r.geometryConstants.clipPlane.z, 1.0f);
    // w is minus the dot product of normal and location: -(1 * 3) here, and -(1 * 2) once the
    // normal is +y.
    EXPECT_FLOAT_EQ(r.geometryConstants.clipPlane.w, -3.0f);
    D3DXQUATERNION up;
    D3DXQuaternionRotationYawPitchRoll(&up, 0, -3.14159265f / 2, 0); // +z turned to +y
    iParticleClipPlaneOrientationSet(p, &up);
    ParticleClipPlaneUpdate(1);
    EXPECT_NEAR(r.geometryConstants.clipPlane.y, 1.0f, 1e-5f);
    EXPECT_NEAR(r.geometryConstants.clipPlane.w, -2.0f, 1e-5f);
    // Off freezes the plane.
    iParticleClipPlaneEnable(p, false);
    // A plane still following would move to w = -9 after this.
    iParticleClipPlaneLocationSet(p, &elsewhere);
    ParticleClipPlaneUpdate(1);
    EXPECT_NEAR(r.geometryConstants.clipPlane.w, -2.0f, 1e-5f);
    EXPECT_EQ(r.pixelConstants.clipEnable, 0.0f);
}

TEST_F(ParticleTest, PackingMovesGroupsIntoTheWorldAndFallsBackToThePlaceholder) {
    PARTICLE* p = iParticleCreate(1, 0, 0, false);
    ParticleRecord& r = System(p);
    // Enabled with nothing attached: the creation placeholder stays and nothing is copied.
    iParticleCollisionSphereEnable(p, true);
    ParticleGroupsUpdate();
    auto packed = BufferAs<ParticleCSGElement>(r.groups[kCSG].buffer);
    ASSERT_EQ(packed.size(), 1u);
    EXPECT_EQ(packed[0].centre.y, 10000.0f);
    EXPECT_EQ(packed[0].radius, 4.0f);

    PARTICLE_COLLISION_SPHERE spheres[2] = {{1, 0, 0, 0.5f, 0.25f}, {0, 1, 0, 2, 1}};
    PARTICLE_CSG* g = iParticleCSGCreate(spheres, 2);
    iParticleCollisionSphereGroupAdd(p, g);
    D3DXVECTOR3 at{0, 5, 0};
    iParticleCSGLocationSet(g, &at);
    ParticleGroupsUpdate();
    EXPECT_EQ(r.compute.csgCount, 2);
    packed = BufferAs<ParticleCSGElement>(r.groups[kCSG].buffer);
    ASSERT_EQ(packed.size(), 2u);
    // The sphere's own y of 1 plus the group's 5.
    EXPECT_FLOAT_EQ(packed[1].centre.y, 6.0f);
    EXPECT_EQ(packed[0].damping, 0.25f);
    D3DXVECTOR3 moved{0, 7, 0};
    iParticleCSGLocationSet(g, &moved);
    ParticleGroupsUpdate();
    packed = BufferAs<ParticleCSGElement>(r.groups[kCSG].buffer);
    EXPECT_FLOAT_EQ(packed[1].centre.y, 8.0f);
    EXPECT_FLOAT_EQ(packed[1].previousCentre.y, 6.0f); // where it was a frame ago

    // Paused systems are not packed; destroyed groups leave the second placeholder.
    iParticlePauseSet(p, true);
    // Packing this move would bring y back from 8 to 6, so the unchanged 8 shows the system was
    // skipped.
    iParticleCSGLocationSet(g, &at);
    ParticleGroupsUpdate();
    EXPECT_FLOAT_EQ(BufferAs<ParticleCSGElement>(r.groups[kCSG].buffer)[1].centre.y, 8.0f);
    // Resumed first, because a paused system would not be repacked after the group is destroyed.
    iParticlePauseSet(p, false);
    iParticleCSGDestroy(g);
    ParticleGroupsUpdate();
    packed = BufferAs<ParticleCSGElement>(r.groups[kCSG].buffer);
    ASSERT_EQ(packed.size(), 1u);
    EXPECT_EQ(packed[0].radius, 1.0f);
    // The count covers the placeholder, so it is 1 and not 0 with no group left.
    EXPECT_EQ(r.compute.csgCount, 1);
}

} // namespace
