// Cameras as textures on the recording device: the texture's shape and views, the calls that only
// texture cameras answer, and the texture's life with its camera.
#include "render_fixture.h"

#include "core/globals.h"
#include "ke2_textures.h"
#include "render/camera_record.h"
#include "render/texture_fixture.h"
#include "render/texture_tables.h"

#include <algorithm>

namespace {

// Follows a texture camera from creation through a rendered frame to destruction, reading the
// camera and texture tables and the device's recorded calls. The limit of 22 textures leaves one
// slot free for the tests, so the first camera texture lands in slot 22 and a second request finds
// no room. That makes slot reuse and exhaustion predictable. Tests that inspect a frame first drop
// the pending wipe and clear the call log, so that only that frame's calls are examined.
class CameraTexturesTest : public rendertest::RenderTest {
  protected:
    void Limits() override { WriteFile("_res\\settings\\arrays.ini", "[OBJECT LIMITS]\r\nTexture2D=22\r\n"); }
    static CameraRecord& Camera(CAMERA* c) { return gCameraTable.Slot(int(reinterpret_cast<intptr_t>(c))); }
    static Texture2DRecord& Tex(TEXTURE2D* t) {
        return gTexture2DTable.Slot(int(reinterpret_cast<intptr_t>(t)));
    }
};

TEST_F(CameraTexturesTest, ATextureCameraGetsATextureOfItsSizeWithEveryLevelInView) {
    CAMERA* c = iCameraAsTextureCreate(512, 256, true);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(win32::MessageBoxLog().empty());
    const D3D11_VIEWPORT& vp = Camera(c).viewport;
    EXPECT_EQ(vp.TopLeftX, 0);
    EXPECT_EQ(vp.Width, 512);
    EXPECT_EQ(vp.Height, 256);
    TEXTURE2D* t = iCameraTexture2D(c);
    ASSERT_EQ(reinterpret_cast<intptr_t>(t), 22);
    int w = 0, h = 0;
    iTexture2DDimensions(t, w, h);
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 256);
    const Texture2DRecord& r = Tex(t);
    // A full chain halves the larger side down to one texel: 512, 256, 128 and so on to 1 makes 10
    // levels.
    EXPECT_EQ(r.textureDesc.MipLevels, 10u);
    EXPECT_EQ(r.textureDesc.MiscFlags, UINT(D3D11_RESOURCE_MISC_GENERATE_MIPS));
    D3D11_SHADER_RESOURCE_VIEW_DESC vd;
    r.view->GetDesc(&vd);
    EXPECT_EQ(vd.Texture2D.MipLevels, UINT(-1)); // every level
    EXPECT_NE(r.renderTargetView, nullptr);
    char path[260];
    iTexture2DFilePath(t, path);
    EXPECT_STREQ(path, "Camera_Texture");
    // The display change leaves it alone.
    CamerasDisplayResize();
    EXPECT_EQ(Camera(c).viewport.Width, 512);

    // The single free texture slot must be given back before the camera without mips can get a
    // texture of its own.
    ASSERT_TRUE(iCameraDestroy(c));
    CAMERA* plain = iCameraAsTextureCreate(64, 32, false);
    const Texture2DRecord& single = Tex(iCameraTexture2D(plain));
    EXPECT_EQ(single.textureDesc.MipLevels, 1u);
    EXPECT_EQ(single.textureDesc.MiscFlags, 0u);
}

TEST_F(CameraTexturesTest, OnlyTextureCamerasAnswerTheTextureCalls) {
    CAMERA* ordinary = iCameraCreate(0, 0, 1, 1);
    EXPECT_EQ(iCameraTexture2D(ordinary), nullptr);
    // Both arguments are false, so if an ordinary camera obeyed the call, both fields checked
    // below would drop from 1 to 0.
    iCameraAsTextureRenderModeSet(ordinary, false, false);
    EXPECT_EQ(Camera(ordinary).renderEnabled, 1);
    EXPECT_EQ(Camera(ordinary).clearEachFrame, 1);

    CAMERA* c = iCameraAsTextureCreate(16, 16, false);
    // The two flags differ here, which also proves that the first argument sets rendering and the
    // second sets clearing, not the reverse.
    iCameraAsTextureRenderModeSet(c, false, true);
    EXPECT_EQ(Camera(c).renderEnabled, 0);
    EXPECT_EQ(Camera(c).clearEachFrame, 1);
    EXPECT_EQ(iCameraTexture2D(nullptr), nullptr);
}

TEST_F(CameraTexturesTest, DestroyingATextureCameraFreesItsTextureSlot) {
    CAMERA* c = iCameraAsTextureCreate(16, 16, false);
    TEXTURE2D* t = iCameraTexture2D(c);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(iCameraDestroy(c));
    // The handle is only a slot number, so the record can still be read after the camera and its
    // texture are gone.
    EXPECT_EQ(Tex(t).inUse, 0);
    EXPECT_EQ(Tex(t).view, nullptr);
    // No other slot is free under this limit, so getting the same handle again shows that the slot
    // really was released.
    CAMERA* next = iCameraAsTextureCreate(8, 8, false);
    EXPECT_EQ(iCameraTexture2D(next), t);
}

// The host may destroy the texture itself; a texture that later takes the slot is not the camera's.
TEST_F(CameraTexturesTest, ADestroyedCameraTextureWhoseSlotIsReusedStaysTheNewOwners) {
    CAMERA* c = iCameraAsTextureCreate(8, 8, false);
    TEXTURE2D* t = iCameraTexture2D(c);
    ASSERT_TRUE(iTexture2DDestroy(t));
    texturetest::WriteDds("pic.dds",
                          texturetest::Rgba8(2, 2, [](uint32_t, uint32_t, uint32_t) { return 0u; }));
    TEXTURE2D* file = iTexture2DCreate(std::string("pic.dds").data());
    // The camera still reports its old slot number, which now names the file's texture. A frame or
    // a destroy that relied on the number alone would clear or free a texture the camera does not
    // own.
    ASSERT_EQ(file, iCameraTexture2D(c));
    gScreenWipePending = false;
    d3d11::ClearRecordedCalls();
    Frame();
    // Every clear is of the back buffer or of the camera's own post-process and shadow targets.
    std::vector<std::string> own = {"#" + std::to_string(d3d11::ObjectId(gBackBufferTargetView)) + " "};
    const CameraShadowBlock& shadow = Camera(c).shadow;
    std::vector<const RenderTargetRecord*> targets = {&shadow.cascadeProjection, &shadow.pointProjection,
                                                      &shadow.spotProjection, &shadow.textureProjectionMap};
    for (const RenderTargetRecord& r : Camera(c).postProcessTargets.color)
        targets.push_back(&r);
    for (const RenderTargetRecord* r : targets)
        if (r->renderTargetView)
            own.push_back("#" + std::to_string(d3d11::ObjectId(r->renderTargetView)) + " ");
    for (const auto& call : d3d11::RecordedCalls())
        if (call.name == "ClearRenderTargetView")
            EXPECT_TRUE(std::any_of(own.begin(), own.end(), [&](const std::string& id) {
                return call.args.rfind(id, 0) == 0;
            })) << call.args;
    ASSERT_TRUE(iCameraDestroy(c));
    // The camera's destruction must leave the slot in use and still holding the file's path.
    EXPECT_EQ(Tex(file).inUse, 1);
    char path[260];
    iTexture2DFilePath(file, path);
    EXPECT_STREQ(path, "pic.dds");
}

TEST_F(CameraTexturesTest, WithNoTextureSlotTheCameraStillExistsWithoutATexture) {
    ASSERT_NE(iCameraAsTextureCreate(8, 8, false), nullptr); // takes the last slot
    CAMERA* c = iCameraAsTextureCreate(8, 8, false);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(iCameraTexture2D(c), nullptr);
    EXPECT_EQ(MessageCount("Max Textures Created!"), 1);
    // It draws only into its own post-process targets: never into the back buffer.
    gScreenWipePending = false;
    d3d11::ClearRecordedCalls();
    Frame();
    const std::string backBuffer = "#" + std::to_string(d3d11::ObjectId(gBackBufferTargetView));
    int targetSets = 0;
    for (const auto& call : d3d11::RecordedCalls())
        if (call.name == "OMSetRenderTargets") {
            ++targetSets;
            EXPECT_EQ(call.args.find(backBuffer), std::string::npos) << call.args;
        }
    // Without at least one recorded target set, the loop above would pass without having checked
    // anything.
    EXPECT_GT(targetSets, 0);

    // A refused view: the other message, and the slot keeps nothing it made.
    CAMERA* first = gCameraTable.Get(intptr_t(1)) ? ke2::HandleFromSlot<CAMERA>(1) : nullptr;
    ASSERT_TRUE(iCameraDestroy(first));
    // A slot is free this time, so creation gets past the table check and fails at the shader
    // resource view instead.
    d3d11::RefuseCreation("CreateShaderResourceView", 1);
    CAMERA* refused = iCameraAsTextureCreate(8, 8, false);
    EXPECT_EQ(iCameraTexture2D(refused), nullptr);
    EXPECT_EQ(MessageCount("Camera As Texture Not Created!\nCamera As Texture"), 1);
    // The texture and render target view must both be null, so a creation that fails partway
    // leaves no device objects behind in the slot.
    EXPECT_EQ(gTexture2DTable.Slot(22).texture, nullptr);
    EXPECT_EQ(gTexture2DTable.Slot(22).renderTargetView, nullptr);
}

TEST_F(CameraTexturesTest, ATextureCameraDrawsIntoItsTextureAndMakesItsMips) {
    CAMERA* c = iCameraAsTextureCreate(32, 32, true);
    ID3D11RenderTargetView* target = Tex(iCameraTexture2D(c)).renderTargetView;
    gScreenWipePending = false; // a camera destroyed by an earlier test in this process asked for one
    d3d11::ClearRecordedCalls();
    Frame();
    const auto calls = d3d11::RecordedCalls();
    const std::string id = "#" + std::to_string(d3d11::ObjectId(target));
    // The chain's final image is copied into the texture (a draw with it bound), then the mips.
    bool bound = false, copied = false, mips = false;
    // The three flags check order as well as presence. Each target set recomputes bound, so a draw
    // counts only while the camera's texture is the current target, and GenerateMips counts only
    // after such a draw. For example, bind, draw, GenerateMips sets all three, while GenerateMips
    // before the draw leaves mips false.
    for (const auto& call : calls) {
        if (call.name == "OMSetRenderTargets") bound = call.args.find(id) != std::string::npos;
        copied |= bound && call.name == "DrawIndexedInstanced";
        mips |= copied && call.name == "GenerateMips";
    }
    EXPECT_TRUE(copied);
    EXPECT_TRUE(mips);
}

} // namespace
