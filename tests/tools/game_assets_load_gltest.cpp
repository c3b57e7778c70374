// The game's content loaded through the engine's own readers, from the run tree, with the engine
// started headless on the OpenGL device: every texture, model, binary mesh and sound gives a handle
// and no message box appears; the fonts open as font faces.
#include "core/device.h"
#include "d3d11/backend.h"
#include "KestraneEngine2.h"
#include "picture.h"
#include "tools/game_asset_paths.h"
#include "win32/message_box.h"
#include "win32/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace gameassets;

// The engine's binary meshes and the menu track's collision meshes, read by iMeshFromBinaryCreate.
const std::vector<std::string> kBinaryMeshes = {
    "_res\\default\\Primitives\\Box\\box.bin",
    "_res\\default\\SkyBox\\default_skybox.bin",
    "_res\\default\\SkyDome\\default_skydome.bin",
    "_res\\default\\debug_visuals\\pointlight\\pointlight.bin",
    "_res\\default\\Primitives\\Ground_Plane\\ground_plane.bin",
    "_res\\default\\Primitives\\Sphere\\sphere.bin",
    "_res\\default\\Primitives\\Capsule\\capsule_000.bin",
    "_res\\default\\Primitives\\Capsule\\capsule_001.bin",
    "_res\\default\\Primitives\\Capsule\\capsule_002.bin",
    "_res\\default\\Primitives\\wheel\\wheel.bin",
    "drovane_res\\physxactor\\tracks\\track_menu\\track_floor.bin",
    "drovane_res\\physxactor\\tracks\\track_menu\\track_wall.bin",
};

// The engine in the run tree itself (the test's working folder), as the game starts it.
class GameAssetsLoadGlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        d3d11::ForceRecordingBackend(false);
        win32::MessageBoxLogClear();
        ASSERT_TRUE(iKestraneEngine_Init(nullptr, SW_SHOWNORMAL, false));
        ASSERT_EQ(d3d11::BackendOf(gD3DDevice), d3d11::Backend::OpenGL);
        ASSERT_TRUE(iKestraneEngine_GameLogicInitBegin());
        iKestraneEngine_GameLogicInitEnd();
        ASSERT_TRUE(win32::MessageBoxLog().empty()) << Messages();
    }
    void TearDown() override {
        iKestraneEngine_Exit();
        win32::MessageBoxLogClear();
    }

    // Loads each path and frees it again at once (the game holds fewer at a time than the tables take);
    // the paths that gave no handle or could not be freed, one a line.
    static std::string Failures(const std::vector<std::string>& paths,
                                const std::function<bool(std::string&)>& loadAndFree) {
        std::string failed;
        for (std::string path : paths)
            if (!loadAndFree(path)) failed += path + "\n";
        return failed;
    }
    static std::string Messages() {
        std::string text;
        for (const win32::MessageBoxRecord& m : win32::MessageBoxLog())
            text += m.caption + ": " + m.text + "\n";
        return text;
    }
};

TEST_F(GameAssetsLoadGlTest, EveryTextureLoads) {
    const std::vector<std::string> textures = GameTextures();
    const std::string failed = Failures(textures, [](std::string& path) {
        if (path.find("\\env_map\\") != std::string::npos) {
            TEXTURECUBE* cube = iTextureCubeCreate(path.data());
            return cube && iTextureCubeDestroy(cube);
        }
        TEXTURE2D* texture = iTexture2DCreate(path.data());
        return texture && iTexture2DDestroy(texture);
    });
    EXPECT_EQ(failed, "");
    EXPECT_TRUE(win32::MessageBoxLog().empty()) << Messages();
}

TEST_F(GameAssetsLoadGlTest, EveryModelAndBinaryMeshLoads) {
    std::string failed = Failures(GameModels(), [](std::string& path) {
        MD5MESH* mesh = iMeshCreate(path.data(), 0.67f);
        return mesh && iMeshDestroy(mesh);
    });
    failed += Failures(kBinaryMeshes, [](std::string& path) {
        MD5MESH* mesh = iMeshFromBinaryCreate(path.data());
        return mesh && iMeshDestroy(mesh);
    });
    EXPECT_EQ(failed, "");
    EXPECT_TRUE(win32::MessageBoxLog().empty()) << Messages();
}

TEST_F(GameAssetsLoadGlTest, EverySoundLoadsAsTheGameCreatesIt) {
    const std::string failed = Failures(AllSounds(), [](std::string& path) {
        const bool is3D = std::find(k3dSounds.begin(), k3dSounds.end(), path) != k3dSounds.end();
        SOUND* sound = iSoundCreate(path.data(), is3D);
        return sound && iSoundLength(sound) > 0 && iSoundDestroy(sound);
    });
    EXPECT_EQ(failed, "");
    EXPECT_TRUE(win32::MessageBoxLog().empty()) << Messages();
}

// The fonts are files the text layer hands to FreeType: each opens as a face that sets text.
TEST(GameAssetsLoad, FontsOpenAsFaces) {
    for (std::string path : kFonts) {
        std::replace(path.begin(), path.end(), '\\', '/');
        assetkit::TextFace face(path);
        ASSERT_TRUE(face.Ok()) << path;
        EXPECT_GT(face.Width("Drovane 1st", 32), 0) << path;
    }
}

} // namespace
