// Particle systems and trails drawn and stepped through the engine's frame calls on the OpenGL back
// end (llvmpipe, off-screen): where particles show, how the compute step moves them against gravity,
// forces and collision groups (read back from the state buffer), the 60 Hz step gate, and a trail
// left behind a moving emitter.
#include "core/device.h"
#include "core/globals.h"
#include "d3dx/d3dx_math.h"
#include "KestraneEngine2.h"
#include "particle_fixture.h"
#include "particles/particle_records.h"
#include "support/gl_engine.h"
#include "win32/message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 160, kHeight = 120;

using ke2test::Rgb;

std::vector<ParticleStateRecord> States(PARTICLE* p) {
    return particletest::BufferAs<ParticleStateRecord>(particletest::System(p).stateBuffer);
}

class ParticlesGlTest : public ke2test::GlEngineTest {
  protected:
    void SetUp() override {
        GlEngineTest::SetUp();
        LinkPrecompiledShaders();
        ASSERT_NO_FATAL_FAILURE(StartGlEngine("Particles GL", kWidth, kHeight));
        iVsyncEnable(false);
        camera_ = iCameraCreate(0, 0, 1, 1); // at (0, 0, -10) looking along +z
        ASSERT_NE(camera_, nullptr);
        win32::MessageBoxLogClear();
    }
    void TearDown() override {
        iKestraneEngine_Exit();
        EXPECT_TRUE(win32::MessageBoxLog().empty());
        GlEngineTest::TearDown();
    }
    // A system of still particles started at `at` (spawn offsets and speeds 0), no gravity.
    static PARTICLE* StillSystem(int count, const D3DXVECTOR3& at) {
        PARTICLE* p = iParticleCreate(count, 0, 0, false);
        D3DXQUATERNION identity{0, 0, 0, 1};
        D3DXVECTOR3 zero{0, 0, 0};
        iParticleEmitterShapeSphereSet(p, &identity, &zero, &zero, 0, 0, 0);
        iParticleGravitySet(p, &zero);
        iParticleLifeTimeSet(p, 1000, 1000, 1.0f / 60, true);
        D3DXVECTOR3 location = at;
        iParticleEmit(p, &location, count, 1.0f, true);
        return p;
    }
    // One frame of `seconds`, with its logic end.
    static void Frame(float seconds = 1.0f / 60) {
        ASSERT_TRUE(iKestraneEngine_HandleMessages());
        iKestraneEngine_GameLogic_Begin();
        iKestraneEngine_GameLogic_Interpolate(seconds, 0.0f, 0.1f);
        iKestraneEngine_GameLogic_End();
        iKestraneEngine_Render();
    }
    static int Brightness(const std::vector<Rgb>& px, int x, int y) {
        const Rgb& c = px[size_t(y) * kWidth + x];
        return c.r + c.g + c.b;
    }
    // The clear colour (0, 40, 100) within a step of rounding.
    static bool Background(const std::vector<Rgb>& px, int x, int y) {
        const Rgb& c = px[size_t(y) * kWidth + x];
        return std::abs(c.r) <= 2 && std::abs(c.g - 40) <= 2 && std::abs(c.b - 100) <= 2;
    }
    CAMERA* camera_ = nullptr;
};

TEST_F(ParticlesGlTest, AnEmitterShowsItsParticlesWhereItEmits) {
    PARTICLE* p = StillSystem(16, {2, 0, 0});
    iParticleScaleSet(p, 0.5f, 0.5f);
    D3DXVECTOR4 white{1, 1, 1, 1};
    iParticleColorSet(p, &white, &white);
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(Frame());
    std::vector<Rgb> px;
    ASSERT_NO_FATAL_FAILURE(ke2test::ReadBackBufferRgb(px));
    // x = 2 at 10 units: a quarter of the half width right of the centre.
    EXPECT_GT(Brightness(px, 101, 60), 600);
    EXPECT_TRUE(Background(px, 80, 60));
    EXPECT_TRUE(Background(px, 59, 60));
    // A camera the system may not draw in shows nothing.
    iParticleAllowRenderInCameraSet(p, camera_, false);
    ASSERT_NO_FATAL_FAILURE(Frame());
    ASSERT_NO_FATAL_FAILURE(ke2test::ReadBackBufferRgb(px));
    EXPECT_TRUE(Background(px, 101, 60));
}

TEST_F(ParticlesGlTest, ParticlesFallAreDampedPulledAndStoppedByTheirGroups) {
    PARTICLE* falling = StillSystem(1, {0, 5, 0});
    D3DXVECTOR3 gravity{0, -0.01f, 0};
    iParticleGravitySet(falling, &gravity);

    PARTICLE* pulled = StillSystem(1, {0, 0, 0});
    PARTICLE_FORCE_ORBITAL_POINT point{0, 0, 0, 10, 1, 1, 0};
    PARTICLE_FOPG* force = iParticleFOPGCreate(&point, 1);
    D3DXVECTOR3 right{3, 0, 0};
    iParticleFOPGLocationSet(force, &right);
    iParticleForceOrbitalPointGroupAdd(pulled, force);
    iParticleForceOrbitalPointEnable(pulled, true);

    PARTICLE* bouncing = StillSystem(1, {0, 3, 20});
    iParticleGravitySet(bouncing, &gravity);
    PARTICLE_COLLISION_SPHERE sphere{0, 0, 20, 1, 1};
    PARTICLE_CSG* ball = iParticleCSGCreate(&sphere, 1);
    iParticleCollisionSphereGroupAdd(bouncing, ball);
    iParticleCollisionSphereEnable(bouncing, true);

    PARTICLE* landing = StillSystem(1, {0, 2, 40});
    iParticleGravitySet(landing, &gravity);
    MESHVERTEX v[4]{};
    v[0].position = {-5, 0, -5};
    v[1].position = {-5, 0, 5};
    v[2].position = {5, 0, 5};
    v[3].position = {5, 0, -5};
    MESHFACE f[2] = {{{0, 1, 2}}, {{0, 2, 3}}};
    MD5MESH* floorMesh = iMeshFromBuffersCreate(v, 4, f, 2, false, false, false, 1, 1.0f, true);
    char path[] = "particles_gltest_floor.ctg";
    iParticleCollisionTriangleGroupFileFromMeshCreate(floorMesh, path, 0.0f, 1.0f); // no bounce, no slide
    PARTICLE_CTG* floor = iParticleCTGCreate(path);
    ASSERT_NE(floor, nullptr);
    D3DXVECTOR3 floorAt{0, 0, 40};
    iParticleCTGLocationSet(floor, &floorAt);
    iParticleCollisionTriangleGroupAdd(landing, floor);
    iParticleCollisionTriangleEnable(landing, true);

    float lowestBounce = 100, highestAfterContact = -100;
    bool rose = false;
    for (int i = 0; i < 120; ++i) {
        ASSERT_NO_FATAL_FAILURE(Frame());
        const ParticleStateRecord b = States(bouncing)[0];
        lowestBounce = std::min(lowestBounce, b.position.y);
        if (b.velocity.y > 0) rose = true;
        if (i == 10) {
            const ParticleStateRecord s = States(falling)[0];
            EXPECT_EQ(s.life.y, 1.0f);
            // Started on the first step, then ten steps of gravity.
            EXPECT_NEAR(s.velocity.y, -0.1f, 1e-4f);
            EXPECT_NEAR(s.position.y, 5.0f - 0.01f * 55, 1e-3f);
            EXPECT_GT(States(pulled)[0].velocity.x, 0.0f);
        }
        if (i > 60) highestAfterContact = std::max(highestAfterContact, States(landing)[0].position.y);
    }
    EXPECT_GE(lowestBounce, 1.0f - 1e-4f); // never inside the sphere
    EXPECT_TRUE(rose);
    const ParticleStateRecord l = States(landing)[0];
    EXPECT_NEAR(l.position.y, 0.0f, 0.01f);
    EXPECT_LT(highestAfterContact, 0.01f);
    EXPECT_NEAR(l.velocity.x, 0.0f, 1e-6f);
    char global[260] = "particles_gltest_floor.ctg";
    iGlobalPathMake(global);
    std::remove(global);
}

TEST_F(ParticlesGlTest, SystemsStepAtSixtyHertzWhateverTheFrameRate) {
    PARTICLE* p = StillSystem(1, {0, 0, 0});
    iParticleLifeTimeSet(p, 1000, 1000, 1.0f, true); // a step adds one to the age
    for (int i = 0; i < 21; ++i)
        ASSERT_NO_FATAL_FAILURE(Frame(1.0f / 120));
    // 21 frames at 120 Hz hold 10 whole steps of 1/60 s: one starts the particle, nine age it.
    EXPECT_EQ(States(p)[0].life.x, 9.0f);
    // A reset kills it at the next step; a paused system neither moves nor ages.
    iParticleReset(p);
    iParticleEmit(p, nullptr, 1, 1.0f, false);
    for (int i = 0; i < 2; ++i)
        ASSERT_NO_FATAL_FAILURE(Frame());
    EXPECT_EQ(States(p)[0].life.y, 0.0f);
    D3DXVECTOR3 at{0, 0, 0};
    iParticleEmit(p, &at, 1, 1.0f, true);
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(Frame());
    const float age = States(p)[0].life.x;
    iParticlePauseSet(p, true);
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(Frame());
    EXPECT_EQ(States(p)[0].life.x, age);
}

TEST_F(ParticlesGlTest, ATrailDrawsBehindItsMovingEmitter) {
    TRAIL* t = iTrailCreate(500, 1.0f, 0.0f, true, false, false, false, 0, false, 1);
    ASSERT_NE(t, nullptr);
    D3DXQUATERNION upright;
    D3DXQuaternionRotationYawPitchRoll(&upright, 0, 0, 3.14159265f / 2); // the ribbon across y
    for (int i = 0; i <= 30; ++i) {
        D3DXVECTOR3 at{-4.0f + 4.0f * float(i) / 30, 0, 0};
        iTrailEmit(t, &at, &upright, 0, 0, false, 0.0f, 1.2f, 0, true);
        ASSERT_NO_FATAL_FAILURE(Frame());
    }
    std::vector<Rgb> px;
    ASSERT_NO_FATAL_FAILURE(ke2test::ReadBackBufferRgb(px));
    EXPECT_GT(Brightness(px, 59, 60), 300); // x = -2, behind
    EXPECT_TRUE(Background(px, 101, 60));   // x = +2, ahead
    EXPECT_TRUE(Background(px, 59, 20));    // above the ribbon
}

} // namespace
