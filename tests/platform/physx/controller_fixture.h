// A scene with a controller manager, and helpers to walk controllers and read where they are.
#pragma once
#include "physx_fixture.h"

constexpr NxU32 kControllerGroups = 1u << 1; // the controllers collide with group 1

class ControllerFixture : public PhysxTest {
  protected:
    void SetUp() override {
        PhysxTest::SetUp();
        manager = NxCreateControllerManager(nullptr);
    }
    void TearDown() override {
        NxReleaseControllerManager(manager);
        PhysxTest::TearDown();
    }
    // Walks with the displacement each frame and returns the last move's flags.
    NxU32 Walk(NxController* c, const NxVec3& disp, int frames) {
        NxU32 flags = 0;
        for (int i = 0; i < frames; ++i) {
            c->move(disp, kControllerGroups, 0.001f, flags);
            Run(1);
        }
        return flags;
    }
    static NxVec3 At(NxController* c) {
        const NxExtendedVec3& p = c->getPosition();
        return NxVec3(NxReal(p.x), NxReal(p.y), NxReal(p.z));
    }

    NxControllerManager* manager = nullptr;
};
