// A picture of each track drawn on llvmpipe as the game dresses it (sky dome, clouds, meshes with
// their materials and the post-process chain), from a fixed camera above the start line, saved as
// build/pictures/track_<folder>.png for a reader to look at.
#include "presentation_fixture.h"

#include <filesystem>

namespace {

using namespace drovane;

class TrackPictures : public presentationtest::PresentationTest {
  protected:
    TrackPictures() : PresentationTest(false) {}
};

TEST_F(TrackPictures, EachTrackFromAboveItsStart) {
    const struct {
        int track;
        const char* folder;
        void (*animate)();
    } tracks[] = {{0, "track_menu", TrackMenuAnimate},
                  {1, "track_zezev", TrackZezevAnimate},
                  {2, "track_silence", TrackSilenceAnimate},
                  {3, "track_phantom", TrackPhantomAnimate},
                  {10, "track_rez", TrackRezAnimate}};
    const std::filesystem::path folder = std::filesystem::current_path().parent_path() / "pictures";
    std::filesystem::create_directories(folder);
    GameTexturesCreate();
    std::string skyPath = "drovane_res\\textures\\skydome_map\\sky_dome_Blue_Sky_Clouded.dds";
    TEXTURE2D* skyTexture = iTexture2DCreate(skyPath.data());
    iTexture2DMinMagMipFilterModeSet(skyTexture, 21);
    iTexture2DModeSet(skyTexture, 1);
    SKYDOME* sky = iSkyDomeCreate(skyTexture);
    iSkyDomeShow(sky);
    // Behind the grid and above it, looking along the course and a little down.
    D3DXVECTOR3 eye(0.0f, 45.0f, -170.0f);
    D3DXQUATERNION look;
    iQuaternionFromEulerAngles(&look, 12.0f, 0.0f, 0.0f);
    iCameraFOVSet(gCamera, 75.0f);
    for (const auto& t : tracks) {
        SCOPED_TRACE(t.folder);
        TrackLoad(t.track);
        PostProcessSetup();
        iCameraLocationSet(gCamera, &eye);
        iCameraOrientationSet(gCamera, &look);
        for (int i = 0; i < 3; i++) {
            t.animate();
            PostProcessUpdate();
            ASSERT_NO_FATAL_FAILURE(presentationtest::EngineFrame());
        }
        const std::filesystem::path png = folder / (std::string(t.folder) + ".png");
        std::filesystem::remove(png);
        std::string path = png.string();
        iScreenShotSave(path.data(), false, 0, false, 32, const_cast<char*>("png"), false);
        EXPECT_GT(std::filesystem::file_size(png), 20000u);
        TrackDestroy();
    }
    iSkyDomeDestroy(sky);
    iTexture2DDestroy(skyTexture);
}

} // namespace
