// Particle systems and trails drawn and stepped through the engine's frame calls on the OpenGL back
// end (llvmpipe, off-screen): where particles show, how the compute step moves them against gravity,
// forces and collision groups (read back from the state buffer), the 60 Hz step gate, fog, the clip
// plane, the scene targets of the camera's particle path, and a trail left behind a moving emitter.
#include "core/device.h"
#include "core/globals.h"
#include "d3dx/d3dx_math.h"
#include "KestraneEngine2.h"
#include "particle_fixture.h"
#include "particles/particle_records.h"
#include "render/camera_record.h"
#include "support/gl_engine.h"
#include "win32/message_box.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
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
    // A lit system of one still particle at `at`, `colour` and half size `scale`.
    static PARTICLE* Sprite(const D3DXVECTOR3& at, D3DXVECTOR4 colour, float scale) {
        PARTICLE* p = StillSystem(1, at);
        iParticleScaleSet(p, scale, scale);
        iParticleColorSet(p, &colour, &colour);
        return p;
    }
    // The first four bytes of each pixel of the camera's colour target n, row by row.
    std::vector<std::array<uint8_t, 4>> Target(int n, UINT pixelBytes) {
        return ke2test::TexturePixelBytes(
            CameraSlot(int(intptr_t(camera_)))->postProcessTargets.color[n].texture, pixelBytes);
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

// A camera off the post-processing path draws no particles and gives the systems it shows no step.
TEST_F(ParticlesGlTest, APlainCameraNeitherDrawsNorStepsParticles) {
    CAMERA* plain = iCameraCreate(0, 0, 1, 1);
    ASSERT_NE(plain, nullptr);
    iCameraPostProcessRemove(plain, true);
    PARTICLE* p = Sprite({0, 0, 0}, {1, 1, 1, 1}, 2.0f);
    iCameraHide(camera_);
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(Frame());
    EXPECT_EQ(States(p)[0].life.y, 0.0f) << "never started";
    std::vector<Rgb> px;
    ASSERT_NO_FATAL_FAILURE(ke2test::ReadBackBufferRgb(px));
    EXPECT_TRUE(Background(px, 80, 60));
    // Shown in the post-processed camera it starts and draws.
    iCameraShow(camera_);
    iCameraHide(plain);
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(Frame());
    EXPECT_EQ(States(p)[0].life.y, 1.0f);
    ASSERT_NO_FATAL_FAILURE(ke2test::ReadBackBufferRgb(px));
    EXPECT_GT(Brightness(px, 80, 60), 600);
}

// Fog fades a particle into the fog colour between the near and the far distance from the eye.
TEST_F(ParticlesGlTest, FogTintsFarParticlesAndLeavesNearOnes) {
    D3DXVECTOR4 white{1, 1, 1, 1}, red{1, 0, 0, 1};
    PARTICLE* nearby = Sprite({-2, 0, 0}, white, 0.5f);  // 10.2 from the eye
    PARTICLE* distant = Sprite({4, 0, 10}, white, 1.0f); // 20.4 from the eye, the same column as x = 2
    for (PARTICLE* p : {nearby, distant}) {
        iParticleFogEnable(p, true);
        iParticleFogRangeSet(p, 12, 20);
        iParticleFogColorSet(p, &red);
    }
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(Frame());
    std::vector<Rgb> px;
    ASSERT_NO_FATAL_FAILURE(ke2test::ReadBackBufferRgb(px));
    const Rgb n = px[60 * kWidth + 59], d = px[60 * kWidth + 101];
    EXPECT_GT(n.r + n.g + n.b, 600) << "before the near distance";
    EXPECT_GT(d.r, 200) << "past the far distance";
    EXPECT_LT(d.g + d.b, 30);
    iParticleFogEnable(distant, false);
    ASSERT_NO_FATAL_FAILURE(Frame());
    ASSERT_NO_FATAL_FAILURE(ke2test::ReadBackBufferRgb(px));
    EXPECT_GT(Brightness(px, 101, 60), 600);
}

// A clip plane keeps the side its normal faces and cuts a particle across it at the plane.
TEST_F(ParticlesGlTest, AClipPlaneCutsParticlesAtThePlane) {
    PARTICLE* p = Sprite({0, 0, 0}, {1, 1, 1, 1}, 2.0f); // columns 60 to 100
    D3DXQUATERNION facingRight;
    D3DXQuaternionRotationYawPitchRoll(&facingRight, 3.14159265f / 2, 0, 0); // normal +x
    D3DXVECTOR3 at{0, 0, 0};
    iParticleClipPlaneOrientationSet(p, &facingRight);
    iParticleClipPlaneLocationSet(p, &at);
    iParticleClipPlaneEnable(p, true);
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(Frame());
    std::vector<Rgb> px;
    ASSERT_NO_FATAL_FAILURE(ke2test::ReadBackBufferRgb(px));
    EXPECT_GT(Brightness(px, 84, 60), 600);
    EXPECT_GT(Brightness(px, 96, 60), 600);
    EXPECT_TRUE(Background(px, 76, 60));
    EXPECT_TRUE(Background(px, 64, 60));
    iParticleClipPlaneEnable(p, false);
    ASSERT_NO_FATAL_FAILURE(Frame());
    ASSERT_NO_FATAL_FAILURE(ke2test::ReadBackBufferRgb(px));
    EXPECT_GT(Brightness(px, 64, 60), 600);
}

// An orbital line pulls the particles inside its radius toward it and around it, and with its gravity
// switch scales their gravity; an avoid sphere pushes the particles inside it out. Particles outside
// either keep falling straight down.
TEST_F(ParticlesGlTest, OrbitalLinesCircleAndAvoidSpheresPushAway) {
    D3DXVECTOR3 gravity{0, -0.01f, 0};
    auto system = [&](const D3DXVECTOR3& at) {
        PARTICLE* p = StillSystem(1, at);
        iParticleGravitySet(p, &gravity);
        return p;
    };
    PARTICLE_FORCE_ORBITAL_LINE upright{0, 0, 0, 0, 1, 0, 5, 0.01f, 0.1f, 0};
    PARTICLE_FOLG* line = iParticleFOLGCreate(&upright, 1);
    ASSERT_NE(line, nullptr);
    iParticleFOLGSubPartGravityModSet(line, 0, true, 0.0f); // no gravity inside the line's radius
    PARTICLE* circling = system({2, 0, 0});
    PARTICLE* pastLine = system({8, 0, 0});
    for (PARTICLE* p : {circling, pastLine}) {
        iParticleForceOrbitalLineGroupAdd(p, line);
        iParticleForceOrbitalLineEnable(p, true);
    }
    PARTICLE_ACTION_AVOID_SPHERE ball{0, 0, 30, 3, 0.01f, 0.1f};
    PARTICLE_AASG* avoid = iParticleAASGCreate(&ball, 1);
    ASSERT_NE(avoid, nullptr);
    PARTICLE* pushed = system({1, 0, 30});
    PARTICLE* pastBall = system({5, 0, 30});
    for (PARTICLE* p : {pushed, pastBall}) {
        iParticleActionAvoidSphereGroupAdd(p, avoid);
        iParticleActionAvoidSphereEnable(p, true);
    }
    for (int i = 0; i < 6; ++i)
        ASSERT_NO_FATAL_FAILURE(Frame());
    const ParticleStateRecord c = States(circling)[0], l = States(pastLine)[0];
    const ParticleStateRecord a = States(pushed)[0], b = States(pastBall)[0];
    EXPECT_LT(c.velocity.x, 0.0f) << "toward the line";
    EXPECT_GT(std::abs(c.velocity.z), 1e-4f) << "around the line";
    EXPECT_EQ(c.velocity.y, 0.0f) << "gravity scaled away";
    EXPECT_GT(a.velocity.x, 0.0f) << "out of the sphere";
    for (const ParticleStateRecord& r : {l, b}) {
        EXPECT_EQ(r.velocity.x, 0.0f);
        EXPECT_EQ(r.velocity.z, 0.0f);
        EXPECT_LT(r.velocity.y, 0.0f);
    }
}

// With object glow (second switch) and HBAO normals on, the camera's particles take path 8: the glow
// scene (colour 5) gets the colour of glowing particles and covers the glow behind the others, and the
// occlusion depth (colour 6) the depth of the particles whose HBAO switch is on, whatever they blend.
TEST_F(ParticlesGlTest, ParticlesWriteTheGlowAndOcclusionTargetsOfTheirPath) {
    iCameraPostProcessRemove(camera_, true);
    iCameraPostProcess_ObjectGlow_Use(camera_, false, true);
    iCameraPostProcess_HBAO_Use(camera_, true);
    iCameraPostProcessApply(camera_);
    PARTICLE* glowing = Sprite({2, 0, 0}, {1, 0.5f, 0, 1}, 0.5f);
    PARTICLE* plain = Sprite({-2, 0, 0}, {1, 1, 1, 1}, 0.5f);
    PARTICLE* additive = Sprite({0, 2, 0}, {1, 1, 1, 1}, 0.5f); // about 20 rows above the centre
    iParticleRenderModeSet(additive, 1, false);
    PARTICLE* additiveOff = Sprite({0, -2, 0}, {1, 1, 1, 1}, 0.5f); // about 20 rows below the centre
    iParticleRenderModeSet(additiveOff, 1, false);
    iParticleHBAOEnable(additiveOff, false);
    iParticleGlowEnable(glowing, true);
    iParticleHBAOEnable(glowing, false);
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(Frame());
    EXPECT_EQ(CameraSlot(int(intptr_t(camera_)))->postProcess.particleTargetCode, 7);
    const auto glow = Target(5, 4), depth = Target(6, 4);
    ASSERT_EQ(glow.size(), size_t(kWidth * kHeight));
    ASSERT_EQ(depth.size(), size_t(kWidth * kHeight));
    auto z = [&](int x) {
        float f;
        std::memcpy(&f, depth[size_t(60 * kWidth + x)].data(), 4);
        return f;
    };
    const auto g = glow[size_t(60 * kWidth + 101)], q = glow[size_t(60 * kWidth + 59)];
    EXPECT_GT(g[0], 200);
    EXPECT_NEAR(g[1], 128, 40);
    EXPECT_EQ(q[0] + q[1] + q[2], 0);
    EXPECT_EQ(z(101), 0.0f); // HBAO off
    EXPECT_GT(z(59), 0.5f);
    EXPECT_LT(z(59), 1.0f);
    EXPECT_EQ(z(20), 0.0f); // nothing drawn
    // The render mode leaves the HBAO switch alone: additive particles take part unless switched off.
    float additiveDepth, additiveOffDepth;
    std::memcpy(&additiveDepth, depth[size_t(39 * kWidth + 80)].data(), 4);
    std::memcpy(&additiveOffDepth, depth[size_t(81 * kWidth + 80)].data(), 4);
    EXPECT_GT(additiveDepth, 0.5f);
    EXPECT_EQ(additiveOffDepth, 0.0f);
    const auto c = ke2test::TexturePixelBytes(
        CameraSlot(int(intptr_t(camera_)))->postProcessTargets.color[0].texture, 4);
    EXPECT_GT(c[size_t(39 * kWidth + 80)][0], 200); // yet drawn
}

// With motion blur on, the motion mask (colour 3) takes the particles' screen motion when the mode
// asks for it (path 3), and none, which keeps them sharp, when it does not (path 4).
TEST_F(ParticlesGlTest, TheMotionMaskTakesParticleMotionOnlyInItsMode) {
    Sprite({0, 0, 0}, {1, 1, 1, 1}, 1.5f);
    struct Case {
        bool mode;
        int code;
        bool moves;
    } cases[] = {{true, 2, true}, {false, 3, false}};
    for (const Case& k : cases) {
        iCameraPostProcessRemove(camera_, true);
        iCameraPostProcess_MotionBlur_Use(camera_, k.mode);
        iCameraPostProcessApply(camera_);
        for (int i = 0; i < 3; ++i) {
            D3DXVECTOR3 at{0.5f * float(i), 0, -10}; // the camera slides right: the particle goes left
            iCameraLocationSet(camera_, &at);
            ASSERT_NO_FATAL_FAILURE(Frame());
        }
        EXPECT_EQ(CameraSlot(int(intptr_t(camera_)))->postProcess.particleTargetCode, k.code);
        const auto motion = Target(3, 4);
        ASSERT_EQ(motion.size(), size_t(kWidth * kHeight));
        uint16_t h;
        std::memcpy(&h, motion[size_t(60 * kWidth + 66)].data(), 2);
        if (k.moves)
            EXPECT_TRUE(h & 0x8000 && (h & 0x7FFF) != 0) << "a leftward motion, got " << h;
        else
            EXPECT_EQ(h & 0x7FFF, 0) << "no motion";
    }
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

// Particles living 1 to 2.5 s die each at its own age: followed one by one, each lives the steps its
// span holds, starts in its start colour and shows its end colour on its last step; the count alive
// follows the emission rate exactly until the first deaths, and never falls all at once. A system of
// more than 1024 particles is stepped by several work groups, which must not start more a step.
TEST_F(ParticlesGlTest, ParticlesDieEachAtItsOwnAgeAndReachTheirEndColour) {
    constexpr int kFrames = 240;
    struct Case {
        int count, emit;
    } cases[] = {{400, 2}, {2500, 12}};
    D3DXVECTOR4 red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        PARTICLE* p = StillSystem(c.count, {0, 0, 0});
        iParticleLifeTimeSet(p, 1.0f, 2.5f, 1.0f / 60, true);
        D3DXVECTOR3 at{0, 0, 0};
        iParticleEmit(p, &at, c.emit, 1.0f, true);
        iParticleColorSet(p, &red, &blue);
        struct Life {
            int born = -1;
            float span = 0;
            D3DXVECTOR4 last{};
        };
        std::vector<Life> lives(size_t(c.count));
        int ended = 0, previousAlive = 0, biggestFall = 0, wrongEnds = 0, wrongSpans = 0;
        float shortest = 10, longest = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            ASSERT_NO_FATAL_FAILURE(Frame());
            const std::vector<ParticleStateRecord> states = States(p);
            ASSERT_EQ(states.size(), size_t(c.count));
            int alive = 0;
            for (int i = 0; i < c.count; ++i) {
                const ParticleStateRecord& s = states[size_t(i)];
                Life& l = lives[size_t(i)];
                if (s.life.y == 1.0f) {
                    ++alive;
                    if (l.born < 0) {
                        l = {frame, s.life.z, s.color};
                        EXPECT_EQ(s.color, red) << "particle " << i << " starts in its start colour";
                        shortest = std::min(shortest, s.life.z);
                        longest = std::max(longest, s.life.z);
                    }
                    l.last = s.color;
                } else if (l.born >= 0) {
                    // Alive on the steps whose age (0, 1/60, ...) is below its span.
                    wrongSpans += std::abs(frame - l.born - int(std::ceil(l.span * 60.0f))) > 1;
                    wrongEnds += !(l.last.z > 0.999f && l.last.x < 0.001f);
                    ++ended;
                    l = Life{};
                }
            }
            if (frame < 59) EXPECT_EQ(alive, c.emit * (frame + 1)) << "frame " << frame;
            biggestFall = std::max(biggestFall, previousAlive - alive);
            previousAlive = alive;
        }
        EXPECT_EQ(wrongSpans, 0) << "particles that died before or after their span";
        EXPECT_EQ(wrongEnds, 0) << "particles whose last step was not in the end colour";
        EXPECT_GE(shortest, 1.0f);
        EXPECT_LE(longest, 2.5f);
        EXPECT_LT(shortest, 1.2f);
        EXPECT_GT(longest, 2.3f);
        // Each living 60 to 150 steps: about 105 steps' worth of emission alive once the first have died.
        EXPECT_GT(ended, c.emit * 75);
        EXPECT_GT(previousAlive, c.emit * 75);
        EXPECT_LT(previousAlive, c.emit * 155);
        EXPECT_LE(biggestFall, c.emit * 4);
        iParticleDestroy(p);
    }
}

} // namespace
