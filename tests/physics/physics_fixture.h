// A started engine with its physics scene, and helpers to make materials, masks and actors. The
// scene settings and the refresh rate outlive an engine run, so each test gets them back as found.
#pragma once
#include "core/engine_fixture.h"
#include "core/window.h"
#include "physics/physx_internal.h"
#include "physics/services.h"
#include "ke2_physics.h"
#include "ke2_time.h"

#include <gtest/gtest.h>

namespace physicstest {

class PhysicsTest : public ke2test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        DisplaySettings();
        // Saved before StartPhysics can run, so these are the values from before the engine start
        // and the test's own changes.
        savedSettings_ = gPhysxSettings;
        savedRefreshRate_ = gRefreshRate;
    }
    void TearDown() override {
        // The engine exits while the settings it ran with still stand; they are put back
        // afterwards.
        iKestraneEngine_Exit();
        gPhysxSettings = savedSettings_;
        gRefreshRate = savedRefreshRate_;
        EngineTest::TearDown();
    }
    // Must succeed before Box or Sphere is used, since both pass the material and mask made here.
    // It stops at the first step that fails.
    bool StartPhysics(bool fixedTiming = false) {
        if (!iKestraneEngine_Init(nullptr, SW_SHOWNORMAL, fixedTiming)) return false;
        if (!iKestraneEngine_GameLogicInitBegin()) return false;
        iKestraneEngine_GameLogicInitEnd();
        material = iPhysxMaterialCreate(0.0f, 0.5f, 0.5f);
        mask = iPhysxCollisionMaskCreate(1, 1, 1, 1);
        // Drops messages from the start, so LastMessage answers for the test's own calls.
        win32::MessageBoxLogClear();
        return gPhysxScene && material && mask;
    }
    void Frames(int n, float seconds = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            Frame(seconds);
    }

    // The size is the full extent, not half: a height of 1 at y = 0 puts the top at 0.5. Type 0 is
    // dynamic, 1 kinematic and 2 static.
    PHYSXACTOR* Box(D3DXVECTOR3 at, D3DXVECTOR3 size, int type, float density = 1.0f,
                    PHYSXCOLLISIONMASK* boxMask = nullptr) {
        D3DXQUATERNION q(0, 0, 0, 1);
        return iPhysxActorBoxCreate(&at, &q, &size, density, material, boxMask ? boxMask : mask, type, false);
    }
    PHYSXACTOR* Sphere(D3DXVECTOR3 at, float radius, int type) {
        D3DXQUATERNION q(0, 0, 0, 1);
        return iPhysxActorSphereCreate(&at, &q, radius, 1.0f, material, mask, type, false);
    }
    static D3DXVECTOR3 Location(PHYSXACTOR* actor) {
        // An actor that cannot be read leaves these values, which no test takes for a real place.
        D3DXVECTOR3 v(-99, -99, -99);
        iPhysxActorLocation(actor, &v);
        return v;
    }
    static std::string LastMessage() {
        auto log = win32::MessageBoxLog();
        return log.empty() ? "" : log.back().text;
    }

    PHYSXMATERIAL* material = nullptr;
    PHYSXCOLLISIONMASK* mask = nullptr;

  private:
    PhysxSceneSettings savedSettings_;
    float savedRefreshRate_ = 60.0f;
};

} // namespace physicstest
