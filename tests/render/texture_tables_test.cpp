// The texture tables on the recording device: the default textures of start-up, the slot rule,
// refusals with their messages, the sampler setters, render-target slots, cube and volume textures.
#include "ke2_materials.h"
#include "ke2_material_textures.h"
#include "ke2_sky.h"
#include "ke2_sprites.h"
#include "ke2_textures.h"
#include "render/render_fixture.h"
#include "render/texture_fixture.h"
#include "render/texture_lists.h"
#include "render/texture_tables.h"

#include <filesystem>
#include <sstream>
#include <string>

namespace {

using texturetest::Rgba8;
using texturetest::WriteDds;

// Room for the 21 defaults and one more 2D texture; two cubes, two volumes.
class TextureTablesTest : public rendertest::RenderTest {
  protected:
    // The numbers are tight on purpose: with 21 defaults loaded, one 2D slot is left, so a second
    // texture meets the full table.
    void Limits() override {
        WriteFile("_res\\settings\\arrays.ini",
                  "[OBJECT LIMITS]\r\nTexture2D=22\r\nTextureCube=2\r\nTexture3D=2\r\n");
    }
    // A handle is the slot number cast to a pointer and must not be dereferenced. The reference is
    // to the live record, so later setter calls show through it.
    static Texture2DRecord& Tex(TEXTURE2D* t) {
        return gTexture2DTable.Slot(int(reinterpret_cast<intptr_t>(t)));
    }
    static int Slot(const void* handle) { return int(reinterpret_cast<intptr_t>(handle)); }
    // Gives a temporary string whose data() is a writable char*, as the create calls want. It
    // lives until the end of the full expression, so the pointer must not be kept.
    static std::string Path(const std::string& p) { return p; }
    static void Flat(const std::string& path, uint32_t w = 4, uint32_t h = 2) {
        // The texel tells its own position: (3, 1) holds 0xff000103.
        WriteDds(path,
                 Rgba8(w, h, [](uint32_t x, uint32_t y, uint32_t) { return 0xff000000u | (y << 8) | x; }));
    }
    static void Cube(const std::string& path) {
        WriteDds(path, Rgba8(
                           8, 8, [](uint32_t, uint32_t, uint32_t f) { return 0xff000000u | f; }, 6, true));
    }
    static void Volume(const std::string& path) {
        WriteDds(path, Rgba8(
                           4, 2, [](uint32_t x, uint32_t, uint32_t z) { return 0xff000000u | (z << 16) | x; },
                           1, false, 3));
    }
    // Empty when no message box has been shown, so a comparison fails plainly and does not read
    // back() of an empty log.
    static std::string LastMessage() {
        const auto& log = win32::MessageBoxLog();
        return log.empty() ? "" : log.back().text;
    }
};

TEST_F(TextureTablesTest, TheDefaultTexturesTakeSlotsOneToTwentyOneInOrderWithTheirAddressModes) {
    // The mode column holds D3D11_TEXTURE_ADDRESS_MODE values: 1 is wrap, 3 clamp and 5 mirror
    // once. Slots that the table skips, such as 8 and 9, are covered by the high-water check at
    // the end.
    const DefaultTextures& d = gDefaultTextures;
    struct Case {
        TEXTURE2D* handle;
        int slot;
        const char* file;
        UINT mode;
    };
    const Case cases[] = {
        {d.diffuse, 1, "default_diffuse_map.dds", 1},
        {d.fresnel, 2, "default_fresnel_map.dds", 5},
        {d.oceanFresnel, 3, "default_Ocean_fresnel_map.dds", 5},
        {d.black, 4, "default_black.dds", 1},
        {d.pointLightDiffuse, 5, "point_light_diffusemap.dds", 3},
        {d.noiseNormal, 6, "noise_nm.dds", 1},
        {d.bokeh[0], 7, "bokeh_shapes\\Bokeh_Circle.dds", 3},
        {d.bokeh[3], 10, "bokeh_shapes\\Bokeh_Cross.dds", 3},
        {d.lensDirt, 11, "Lens_Flare_Dirt\\lensdirt.dds", 3},
        {d.filmDirt, 14, "film_dirt\\Film_Dirt_000.dds", 1},
        {d.white, 15, "default_white.dds", 1},
        {d.normalB, 18, "normal_map_B.dds", 1},
        {d.specular, 19, "specmap_05_32.dds", 1},
        {d.grey, 20, "default_grey.dds", 1},
        {d.perlinNoise, 21, "ocean\\perlin_noise.dds", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(Slot(c.handle), c.slot);
        char path[260];
        iTexture2DFilePath(c.handle, path);
        EXPECT_EQ(std::string(path), std::string("_res\\default\\Textures\\") + c.file);
        const D3D11_SAMPLER_DESC& s = Tex(c.handle).samplerDesc;
        EXPECT_EQ(UINT(s.AddressU), c.mode);
        EXPECT_EQ(UINT(s.AddressW), c.mode);
        EXPECT_NE(Tex(c.handle).sampler, nullptr);
        EXPECT_NE(Tex(c.handle).view, nullptr);
    }
    // The high water is one past the highest slot used, and slots start at 1: 21 textures give 22.
    EXPECT_EQ(gTexture2DTable.HighWater(), 22);
}

TEST_F(TextureTablesTest, DestroyedSlotsAreReusedAndAFullTableRefuses) {
    Flat("pic.dds", 4, 2);
    TEXTURE2D* a = iTexture2DCreate(Path("pic.dds").data());
    ASSERT_EQ(Slot(a), 22);
    int w = 0, h = 0;
    iTexture2DDimensions(a, w, h);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    // Slot 22 was the last, so this create returns null and shows the message.
    EXPECT_EQ(iTexture2DCreate(Path("pic.dds").data()), nullptr);
    EXPECT_EQ(LastMessage(), "Max Textures Created!");

    // Works on a copy because iTexture2DDestroy nulls the handle it is given. The second destroy
    // therefore gets null and answers false.
    TEXTURE2D* third = gDefaultTextures.oceanFresnel;
    ASSERT_TRUE(iTexture2DDestroy(third));
    EXPECT_EQ(third, nullptr);
    EXPECT_FALSE(iTexture2DDestroy(third));
    TEXTURE2D* again = iTexture2DCreate(Path("pic.dds").data());
    // Slot 3 is the single free one and is taken again. Filling a hole leaves the high water at
    // 23, where slot 22 had put it.
    EXPECT_EQ(Slot(again), 3);
    EXPECT_EQ(gTexture2DTable.HighWater(), 23);
    char path[260];
    iTexture2DFilePath(again, path);
    EXPECT_STREQ(path, "pic.dds");
}

TEST_F(TextureTablesTest, AFileThatDoesNotLoadShowsItsPathAndLeavesTheSlotFree) {
    Volume("volume.dds");
    // Two ways to fail with one message: the first file does not exist, the second is a volume and
    // not a 2D texture.
    for (const char* file : {"missing.dds", "volume.dds"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(iTexture2DCreate(Path(file).data()), nullptr);
        EXPECT_EQ(LastMessage(), std::string("Texture Not Created!\n") + file);
        EXPECT_EQ(gTexture2DTable.Slot(22).inUse, 0);
    }
    Flat("pic.dds");
    // Two failed loads have not used up the one spare slot.
    EXPECT_EQ(Slot(iTexture2DCreate(Path("pic.dds").data())), 22);
}

TEST_F(TextureTablesTest, SamplerSettersStoreAndClampAndRebuildTheSampler) {
    TEXTURE2D* t = gDefaultTextures.white;
    Texture2DRecord& r = Tex(t);
    // The level is clamped to 0 to 16, the most that Direct3D 11 allows: 40 becomes 16, and -1
    // becomes 0.
    iTexture2DAnisotropicMaxLevelSet(t, 40);
    EXPECT_EQ(r.samplerDesc.MaxAnisotropy, 16u);
    iTexture2DAnisotropicMaxLevelSet(t, -1);
    EXPECT_EQ(r.samplerDesc.MaxAnisotropy, 0u);
    iTexture2DMinMagMipFilterModeSet(t, D3D11_FILTER_MIN_MAG_MIP_POINT);
    EXPECT_EQ(r.samplerDesc.Filter, D3D11_FILTER_MIN_MAG_MIP_POINT);
    iTexture2DModeSet(t, D3D11_TEXTURE_ADDRESS_BORDER);
    EXPECT_EQ(r.samplerDesc.AddressV, D3D11_TEXTURE_ADDRESS_BORDER);
    iTexture2DLODSet(t, 1, 3, 0.5f);
    EXPECT_EQ(r.samplerDesc.MinLOD, 1);
    EXPECT_EQ(r.samplerDesc.MaxLOD, 3);
    EXPECT_EQ(r.samplerDesc.MipLODBias, 0.5f);
    D3DXVECTOR4 border(0.25f, 0.5f, 0.75f, 1);
    iTexture2DBorderColorSet(t, &border);
    EXPECT_EQ(r.samplerDesc.BorderColor[2], 0.75f);
    ID3D11SamplerState* before = r.sampler;
    // Holding a reference keeps the old sampler alive after the record drops it. Otherwise a new
    // sampler could get the same address, and comparing pointers would prove nothing.
    before->AddRef();
    iTexture2DModeSet(t, D3D11_TEXTURE_ADDRESS_WRAP);
    EXPECT_NE(r.sampler, before);
    before->Release();
    // A bad handle is a no-op.
    iTexture2DAnisotropicMaxLevelSet(reinterpret_cast<TEXTURE2D*>(intptr_t(5000)), 4);
    iTexture2DModeSet(nullptr, 1);
}

TEST_F(TextureTablesTest, RenderTargetSlotsAnswerAsTheirOwnersAndResistTheTextureCalls) {
    // The argument picks the kind of target: 1 gives the fluid height field, 3 a video. The result
    // is a slot number, 0 when the table is full.
    TEXTURE2D* fluid = ke2::HandleFromSlot<TEXTURE2D>(Texture2DRenderTargetSlotReserve(1));
    ASSERT_EQ(Slot(fluid), 22);
    EXPECT_EQ(Texture2DRenderTargetSlotReserve(3), 0);
    EXPECT_EQ(LastMessage(), "Max Textures 2D - for RTT handles - Created!");
    const Texture2DRecord& r = Tex(fluid);
    EXPECT_TRUE(r.isFluidTarget && r.isFluidHeightField && !r.isFluidNormalMap && !r.isVideoTarget);

    char path[260] = "";
    iTexture2DFilePath(fluid, path);
    EXPECT_STREQ(path, "NULL");
    // -7 is a value that no texture could give, so finding it again shows that the call wrote
    // nothing.
    int w = -7, h = -7;
    iTexture2DDimensions(fluid, w, h);
    EXPECT_EQ(w, -7);
    // The setter is ignored for such a slot: the mode stays clamp and does not become 1, wrap.
    iTexture2DModeSet(fluid, 1);
    EXPECT_EQ(r.samplerDesc.AddressU, D3D11_TEXTURE_ADDRESS_CLAMP);
    // The ordinary destroy refuses, and the slot stays in use until
    // Texture2DRenderTargetSlotRelease gives it back.
    EXPECT_FALSE(iTexture2DDestroy(fluid));
    EXPECT_EQ(r.inUse, 1);
    // No fluid surface has a map yet: a draw has nothing to bind for it.
    ID3D11ShaderResourceView* view = nullptr;
    ID3D11SamplerState* sampler = nullptr;
    EXPECT_FALSE(Texture2DBinding(Slot(fluid), &view, &sampler));
    EXPECT_TRUE(Texture2DBinding(Slot(gDefaultTextures.white), &view, &sampler));
    EXPECT_EQ(view, Tex(gDefaultTextures.white).view);

    // Nulls the handle and frees slot 22, which the video reservation below then gets.
    Texture2DRenderTargetSlotRelease(fluid);
    EXPECT_EQ(fluid, nullptr);
    TEXTURE2D* video = ke2::HandleFromSlot<TEXTURE2D>(Texture2DRenderTargetSlotReserve(3));
    EXPECT_EQ(Slot(video), 22);
    iTexture2DFilePath(video, path);
    EXPECT_STREQ(path, "NULL");
}

TEST_F(TextureTablesTest, DestroyingATextureClearsTheSubSurfaceObjectsThatUseIt) {
    MD5MESH* mesh = Quad();
    // The mesh is marked as a sub-surface object before it is given the texture.
    Record(mesh).subSurfaceObject = 1;
    iMeshSubSurfaceObjectTextureSet(mesh, gDefaultTextures.grey);
    ASSERT_EQ(Record(mesh).subSurfaceTexture, Slot(gDefaultTextures.grey));
    TEXTURE2D* grey = gDefaultTextures.grey;
    ASSERT_TRUE(iTexture2DDestroy(grey));
    // Slot 0 stands for no texture. A number left here would point at whatever texture took slot
    // 20 next.
    EXPECT_EQ(Record(mesh).subSurfaceTexture, 0);
}

// What shows a texture lets go of it when it is destroyed, so that the texture which next takes its
// slot, under the same handle, is not drawn in its place by a mesh, a sprite or a sky.
class TextureHoldersTest : public TextureTablesTest {
  protected:
    void Limits() override {
        WriteFile("_res\\settings\\arrays.ini", "[OBJECT LIMITS]\r\nTexture2D=22\r\nTextureCube=2\r\n"
                                                "SkyBox=1\r\nSkyDome=1\r\n");
        // The sky tests need these two files in the test's own directory; copy_file does not make
        // folders, so they are created first.
        for (const char* file : {"SkyBox/default_skybox.bin", "SkyDome/default_skydome.bin"}) {
            const std::filesystem::path to = std::string("_res/default/") + file;
            std::filesystem::create_directories(to.parent_path());
            std::filesystem::copy_file(oldDir_ + "/_res/default/" + file, to);
        }
    }
    // Whether a frame's GPU calls name the object anywhere.
    static bool Bound(IUnknown* object) {
        // The record names an object as "#" and its id. Whole tokens are compared, so #12 is not
        // found in #123.
        const std::string id = "#" + std::to_string(d3d11::ObjectId(object));
        for (const auto& call : d3d11::RecordedCalls()) {
            std::istringstream args(call.args);
            for (std::string token; args >> token;)
                if (token == id) return true;
        }
        return false;
    }
};

TEST_F(TextureHoldersTest, AReusedSlotIsNotDrawnByTheOldTexturesHolders) {
    Flat("old.dds");
    Flat("new.dds", 2, 2);
    Cube("old_cube.dds");
    Cube("new_cube.dds");
    // Takes the last free 2D slot. After it is destroyed, its replacement has nowhere else to go,
    // which forces the reuse under test.
    TEXTURE2D* old = iTexture2DCreate(Path("old.dds").data());
    TEXTURECUBE* oldCube = iTextureCubeCreate(Path("old_cube.dds").data());
    ASSERT_EQ(Slot(old), 22);
    CAMERA* camera = iCameraCreate(0, 0, 1, 1);
    MD5MESH* mesh = Quad(5);
    iMeshShow(mesh, false);
    iMeshShaderTessellationDisplacementSet(mesh, false, false);
    iMeshShaderTessellationDisplacementTextureUpdate(mesh, old, false);
    MeshTexture2DAppend(mesh, Slot(old), false);
    MeshTextureCubeAppend(mesh, Slot(oldCube), false);
    // Written straight into the record, so that these fields hold the texture without the mesh
    // needing a material or effect that uses it.
    Record(mesh).materialTextureCube = Slot(oldCube);
    Record(mesh).hbaoMaskTexture = Record(mesh).shadowAlphaTexture = Slot(old);
    SPRITE* sprite = iSpriteCreate(old, camera);
    iSpriteShow(sprite);
    SKYDOME* dome = iSkyDomeCreate(old);
    iSkyDomeShow(dome);
    SKYBOX* box = iSkyBoxCreate(oldCube);
    iSkyBoxShow(box);
    gScreenWipePending = false;
    // Draws once with the old textures, so that whatever the holders build for drawing exists
    // before the destroy.
    Frame();

    // The destroy calls null their argument; `old` and `oldCube` keep the value for comparison
    // with the new handles.
    TEXTURE2D* doomed = old;
    TEXTURECUBE* doomedCube = oldCube;
    ASSERT_TRUE(iTexture2DDestroy(doomed));
    ASSERT_TRUE(iTextureCubeDestroy(doomedCube));
    TEXTURE2D* fresh = iTexture2DCreate(Path("new.dds").data());
    TEXTURECUBE* freshCube = iTextureCubeCreate(Path("new_cube.dds").data());
    // The handles are equal, so a holder that had kept its number would now draw the new texture
    // without any sign of an error.
    ASSERT_EQ(fresh, old);
    ASSERT_EQ(freshCube, oldCube);
    for (const MeshTextureList& list : Record(mesh).textureLists)
        EXPECT_TRUE(list.textures.empty());
    EXPECT_EQ(Record(mesh).materialTextureCube, 0);
    EXPECT_EQ(Record(mesh).hbaoMaskTexture, 0);
    EXPECT_EQ(Record(mesh).shadowAlphaTexture, 0);

    // A whole frame: the sprite and sky lists are made again from what they hold.
    d3d11::ClearRecordedCalls();
    // The calls were cleared just before, so the search covers this frame alone.
    Frame();
    EXPECT_FALSE(Bound(Tex(fresh).view));
    EXPECT_FALSE(Bound(gTextureCubeTable.Slot(Slot(freshCube)).view));
    // Given again, the new texture is drawn.
    iSpriteTextureSet(sprite, fresh);
    d3d11::ClearRecordedCalls();
    Frame();
    // Also the control for the checks above: it shows that Bound finds a view that is really
    // drawn, so its earlier false answers carry weight.
    EXPECT_TRUE(Bound(Tex(fresh).view));
}

TEST_F(TextureTablesTest, ATextureLoadsFromAZipMemberThatIsDeletedAfterwards) {
    Flat("pic.dds");
    std::ifstream in("pic.dds", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::create_directories("packs");
    meshtest::Zip("packs/t.zip", "inner.dds", bytes);
    // Member name and extension are given apart and meet as inner.dds. They are strings, not
    // literals, because the call takes writable char pointers.
    std::string archive = "packs\\t.zip", item = "inner", extension = "dds", password = "";
    TEXTURE2D* t =
        iTexture2DFromZipCreate(archive.data(), item.data(), extension.data(), password.data(), true);
    ASSERT_EQ(Slot(t), 22);
    // The closing true asks for the unpacked file to be deleted once the texture is loaded.
    EXPECT_FALSE(std::filesystem::exists("packs/inner.dds"));
}

TEST_F(TextureTablesTest, CubeTexturesLoadSixFacesAndRefuseWithTheirCodes) {
    Cube("sky.dds");
    Flat("flat.dds");
    TEXTURECUBE* cube = iTextureCubeCreate(Path("sky.dds").data());
    ASSERT_EQ(Slot(cube), 1);
    int w = 0, h = 0;
    iTextureCubeDimensions(cube, w, h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);
    D3D11_SHADER_RESOURCE_VIEW_DESC vd;
    gTextureCubeTable.Slot(1).view->GetDesc(&vd);
    EXPECT_EQ(vd.ViewDimension, D3D11_SRV_DIMENSION_TEXTURECUBE);

    EXPECT_EQ(iTextureCubeCreate(Path("flat.dds").data()), nullptr);
    // The code tells the stage: 000 for a file that is not a usable cube, 001 for a view that
    // could not be created.
    EXPECT_EQ(LastMessage(), "TextureCube Cube Not Created!\nerror code: 000flat.dds");
    // Makes one view creation fail. By then the texture has loaded, so the null check on slot 2
    // shows that it was let go again.
    d3d11::RefuseCreation("CreateShaderResourceView", 1);
    EXPECT_EQ(iTextureCubeCreate(Path("sky.dds").data()), nullptr);
    EXPECT_EQ(LastMessage(), "TextureCube Cube Not Created!\nerror code: 001sky.dds");
    EXPECT_EQ(gTextureCubeTable.Slot(2).texture, nullptr);
    // The same file now loads into slot 2, so the refusal was used up and the slot was free.
    EXPECT_EQ(Slot(iTextureCubeCreate(Path("sky.dds").data())), 2);
    EXPECT_EQ(iTextureCubeCreate(Path("sky.dds").data()), nullptr);
    EXPECT_EQ(LastMessage(), "Max TextureCube Cubes Created!");

    iTextureCubeAnisotropicMaxLevelSet(cube, 99);
    EXPECT_EQ(gTextureCubeTable.Slot(1).samplerDesc.MaxAnisotropy, 16u);
    char path[260];
    iTextureCubeFilePath(cube, path);
    EXPECT_STREQ(path, "sky.dds");
    ASSERT_TRUE(iTextureCubeDestroy(cube));
    // The destroy has nulled `cube`, and a null handle answers "NULL" for its path.
    iTextureCubeFilePath(cube, path);
    EXPECT_STREQ(path, "NULL");
    EXPECT_EQ(Slot(iTextureCubeCreate(Path("sky.dds").data())), 1);
}

TEST_F(TextureTablesTest, VolumeTexturesAnswerThreeSizesAndRefuseFlatFiles) {
    Volume("vol.dds");
    Flat("flat.dds");
    TEXTURE3D* v = iTexture3DCreate(Path("vol.dds").data());
    ASSERT_EQ(Slot(v), 1);
    int w = 0, h = 0, d = 0;
    iTexture3DDimensions(v, w, h, d);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(d, 3);
    // One variable can serve for all three sizes because a null handle must leave them untouched.
    int u = -1;
    iTexture3DDimensions(nullptr, u, u, u);
    EXPECT_EQ(u, -1);

    EXPECT_EQ(iTexture3DCreate(Path("flat.dds").data()), nullptr);
    EXPECT_EQ(LastMessage(), "Texture 3D Not Created!\nflat.dds");
    // The second volume fills the table of two, so the third create is the one refused.
    EXPECT_NE(iTexture3DCreate(Path("vol.dds").data()), nullptr);
    EXPECT_EQ(iTexture3DCreate(Path("vol.dds").data()), nullptr);
    EXPECT_EQ(LastMessage(), "Max Textures Created!");
    iTexture3DLODSet(v, 0, 2, -1);
    EXPECT_EQ(gTexture3DTable.Slot(1).samplerDesc.MaxLOD, 2);
    EXPECT_TRUE(iTexture3DDestroy(v));
    EXPECT_FALSE(iTexture3DDestroy(v));
}

// Without the default texture files every load shows its message and leaves its handle null; the
// slots stay free for the host's textures.
class MissingDefaultTexturesTest : public ke2test::EngineTest {};

TEST_F(MissingDefaultTexturesTest, EachMissingDefaultShowsItsPathAndLeavesItsHandleNull) {
    // remove takes away a file, a link or an empty folder and throws on a full one, so this path
    // has to be one of the first three.
    std::filesystem::remove("_res/default/Textures");
    DisplaySettings();
    ASSERT_TRUE(Start());
    const auto& log = win32::MessageBoxLog();
    // One message for each of the 21 defaults, and the start still succeeds. First and last
    // message show that the loads keep their order.
    ASSERT_EQ(log.size(), 21u);
    EXPECT_EQ(log.front().text, "Texture Not Created!\n_res\\default\\Textures\\default_diffuse_map.dds");
    EXPECT_EQ(log.back().text, "Texture Not Created!\n_res\\default\\Textures\\ocean\\perlin_noise.dds");
    EXPECT_EQ(gDefaultTextures.diffuse, nullptr);
    EXPECT_EQ(gDefaultTextures.bokeh[2], nullptr);
    texturetest::WriteDds("pic.dds", Rgba8(2, 2, [](uint32_t, uint32_t, uint32_t) { return 0xffffffffu; }));
    // None of the failed defaults kept a slot, so the host's first texture gets slot 1, where the
    // other tests get 22.
    EXPECT_EQ(reinterpret_cast<intptr_t>(iTexture2DCreate(std::string("pic.dds").data())), 1);
    iKestraneEngine_Exit();
}

} // namespace
