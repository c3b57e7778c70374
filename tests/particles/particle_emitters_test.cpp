/*
 * Checks where the emitter shapes put particles and how fast they leave. The fixture starts the
 * engine and creates a system of 200 particles; a shape call then refills its spawn elements, and
 * the tests test each element against the bounds of the shape. One test also counts random draws,
 * and another compares the spawn buffer on the GPU with the copy in memory.
 */
#include "particle_fixture.h"
#include "win32/crt_rand.h"

#include <cmath>

namespace {

using particletest::BufferAs;
using particletest::ParticleTest;
using particletest::System;

float Length(const D3DXVECTOR3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The base SetUp has to run first, since it starts the engine that iParticleCreate needs. Spawn
// gives the system's live elements, so it shows the result of the latest shape call.
class EmitterTest : public ParticleTest {
  protected:
    void SetUp() override {
        ParticleTest::SetUp();
        p_ = iParticleCreate(200, 0, 0, false);
        ASSERT_NE(p_, nullptr);
    }
    const std::vector<ParticleSpawnElement>& Spawn() { return System(p_).spawn; }
    PARTICLE* p_ = nullptr;
    D3DXQUATERNION identity_{0, 0, 0, 1};
    D3DXVECTOR3 zero_{0, 0, 0};
};

TEST_F(EmitterTest, SphereShellRadiiAndReversedBounds) {
    iParticleEmitterShapeSphereSet(p_, &identity_, &zero_, &zero_, 0, 0, 0);
    for (const auto& s : Spawn()) {
        EXPECT_EQ(Length(s.position), 0.0f);
        EXPECT_EQ(Length(s.velocity), 0.0f);
    }
    // Inner above outer: every particle at the outer radius, and no radius draw (six draws each).
    win32::CrtSrand(5);
    D3DXVECTOR3 lo{30, 40, 50}, hi{-30, -40, -50};
    iParticleEmitterShapeSphereSet(p_, &identity_, &lo, &hi, 1, 2, 3);
    // Takes the number that follows the shape call's draws. Reseeding and skipping 200 * 5 = 1000
    // draws must lead to the same number, which ties the call to five draws a particle.
    const int next = win32::CrtRand();
    win32::CrtSrand(5);
    for (int i = 0; i < 200 * 5; ++i)
        win32::CrtRand();
    EXPECT_EQ(win32::CrtRand(), next);
    for (const auto& s : Spawn()) {
        EXPECT_NEAR(Length(s.position), 1.0f, 1e-5f);
        EXPECT_NEAR(Length(s.velocity), 3.0f, 1e-5f);
        // Within 50 degrees of +z either way: z stays above cos(50) of the speed at the least.
        EXPECT_GT(s.velocity.z, 3.0f * 0.35f);
    }
    // Negative radii act as 0.
    iParticleEmitterShapeSphereSet(p_, &identity_, &zero_, &zero_, -4, -1, 1);
    for (const auto& s : Spawn())
        EXPECT_EQ(Length(s.position), 0.0f);
    // The GPU copy follows.
    EXPECT_EQ(BufferAs<ParticleSpawnElement>(System(p_).spawnBuffer)[7].position.x, Spawn()[7].position.x);
}

TEST_F(EmitterTest, BoxAndCylinderFillTheirVolumes) {
    // The corners are swapped in x and z, and the box must still span -2 to 2 and 4 to 5.
    D3DXVECTOR3 lo{2, -1, 5}, hi{-2, 1, 4};
    iParticleEmitterShapeBoxSet(p_, &identity_, &zero_, &zero_, &lo, &hi, 1);
    for (const auto& s : Spawn()) {
        EXPECT_GE(s.position.x, -2.0f);
        EXPECT_LE(s.position.x, 2.0f);
        EXPECT_GE(s.position.z, 4.0f);
        EXPECT_LE(s.position.z, 5.0f);
        EXPECT_NEAR(s.velocity.z, 1.0f, 1e-6f);
    }
    D3DXVECTOR3 offset{0, 0, 10};
    // A length of -3 extends the cylinder down from the offset, so z runs from 10 - 3 = 7 to 10,
    // with radii between 1 and 2.
    iParticleEmitterShapeCylinderSet(p_, &identity_, &zero_, &zero_, &offset, -3, 2, 1, 0);
    for (const auto& s : Spawn()) {
        const float r = std::hypot(s.position.x, s.position.y);
        EXPECT_GE(r, 1.0f - 1e-5f);
        EXPECT_LE(r, 2.0f + 1e-5f);
        EXPECT_GE(s.position.z, 7.0f);
        EXPECT_LE(s.position.z, 10.0f);
    }
}

TEST_F(EmitterTest, MeshSurfacePointsLieOnTheFacesAndLeaveAlongTheirNormals) {
    MD5MESH* floor = Floor(3.0f, 2.0f);
    D3DXVECTOR3 scale{2, 1, 1};
    // Doubling x widens the floor from 2 to 4 either way, while z stays within 2 and the height at
    // 3. Points must follow the scaled mesh.
    iMeshScaleSet(floor, &scale, false);
    iParticleEmitterShapeMeshSet(p_, floor, &identity_, 0.5f);
    for (const auto& s : Spawn()) {
        EXPECT_NEAR(s.position.y, 3.0f, 1e-5f);
        EXPECT_LE(std::fabs(s.position.x), 4.0f + 1e-5f);
        EXPECT_LE(std::fabs(s.position.z), 2.0f + 1e-5f);
        EXPECT_NEAR(s.velocity.y, 0.5f, 1e-6f);
    }
    // A dead mesh changes nothing.
    const float before = Spawn()[0].position.x;
    iParticleEmitterShapeMeshSet(p_, nullptr, &identity_, 9.0f);
    EXPECT_EQ(Spawn()[0].position.x, before);
}

} // namespace
