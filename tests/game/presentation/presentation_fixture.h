// The engine started headless in the run tree (the tests' working folder) with the game's settings at
// their defaults and the race globals the presentation reads: a camera, the track physics material
// and collision mask. Counts the engine's live objects through its queries, and fails a test whose
// run showed a message box.
#pragma once
#include "frontend/settings_file.h"
#include "presentation/game_textures.h"
#include "presentation/post_process.h"
#include "presentation/track_animation.h"
#include "presentation/track_scene.h"
#include "race/race_state.h"

#include "KestraneEngine2.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace presentationtest {

// Live objects of the kinds a track makes, found by asking the engine about every slot.
struct LiveObjects {
    int meshes = 0, textures = 0, cubes = 0, videos = 0, actors = 0;
    bool operator==(const LiveObjects&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const LiveObjects& l) {
    return o << "meshes " << l.meshes << ", textures " << l.textures << ", cubes " << l.cubes << ", videos "
             << l.videos << ", actors " << l.actors;
}

inline LiveObjects LiveNow() {
    LiveObjects l;
    char path[300];
    for (intptr_t i = 1; i <= 1001; ++i) {
        if (iMeshVertexBufferSize(reinterpret_cast<MD5MESH*>(i)) > 0) ++l.meshes;
        iTexture2DFilePath(reinterpret_cast<TEXTURE2D*>(i), path);
        if (std::strcmp(path, "NULL") != 0) ++l.textures;
        if (i <= 101) {
            iTextureCubeFilePath(reinterpret_cast<TEXTURECUBE*>(i), path);
            if (std::strcmp(path, "NULL") != 0) ++l.cubes;
        }
        if (i <= 51) {
            iTexture2DVideoFilePath(reinterpret_cast<TEXTURE2DVIDEO*>(i), path);
            if (std::strcmp(path, "NULL") != 0) ++l.videos;
        }
        if (iPhysxActorSolverIterationCount(reinterpret_cast<PHYSXACTOR*>(i)) > 0) ++l.actors;
    }
    return l;
}

// One rendered engine frame at 60 a second.
inline void EngineFrame() {
    ASSERT_TRUE(iKestraneEngine_HandleMessages());
    iKestraneEngine_GameLogic_Begin();
    iKestraneEngine_GameLogic_Interpolate(1.0f / 60.0f, 0.0f, 1.0f / 60.0f);
    iKestraneEngine_GameLogic_End();
    iKestraneEngine_Render();
}

class PresentationTest : public ::testing::Test {
  protected:
    // recording: the engine's recording device (no GPU); otherwise OpenGL on llvmpipe.
    explicit PresentationTest(bool recording = true) : recording_(recording) {}

    void SetUp() override {
        if (recording_) setenv("KE2_D3D11_BACKEND", "recording", 1);
        ::testing::internal::CaptureStderr();
        drovane::SettingsDefaultsSet();
        drovane::RaceStateReset();
        drovane::TrackSceneGlobalsInit();
        drovane::TextureGlobalsInit();
        drovane::PostProcessGlobalsInit();
        drovane::TrackAnimationReset();
        ASSERT_TRUE(iKestraneEngine_Init(nullptr, 1, false));
        if (iKestraneEngine_GameLogicInitBegin()) iKestraneEngine_GameLogicInitEnd();
        drovane::gCamera = iCameraCreate(0, 0, 1, 1);
        drovane::gTrackPhysxMaterial = iPhysxMaterialCreate(0.5f, 0.5f, 0.5f);
        drovane::gTrackCollisionMask = iPhysxCollisionMaskCreate(1, 1, 1, 1);
        started_ = true;
    }
    void TearDown() override {
        if (started_) {
            drovane::TrackDestroy();
            drovane::GameTexturesDestroy();
            iPhysxCollisionMaskDestroy(drovane::gTrackCollisionMask);
            iPhysxMaterialDestroy(drovane::gTrackPhysxMaterial);
            iCameraDestroy(drovane::gCamera);
            iKestraneEngine_Exit();
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("[Message Box]"), std::string::npos) << err;
        drovane::SettingsDefaultsSet();
        drovane::RaceStateReset();
        unsetenv("KE2_D3D11_BACKEND");
    }

    // The track's load steps in the state machine's order (its sky aside).
    static void TrackLoad(int track) {
        drovane::gTrack = track;
        drovane::TrackCollisionCreate(drovane::gTrackScene);
        drovane::CloudsCreate(drovane::gTrackScene);
        drovane::TrackTexturesCreate(drovane::gTrackScene);
        drovane::TrackMeshesCreate(drovane::gTrackScene);
        drovane::TrackTexturesFilterSet(drovane::gTrackScene);
    }

    bool recording_;
    bool started_ = false;
};

} // namespace presentationtest
