// The draw constant buffers byte for byte for a known scene, and the stage attach and upload helpers.
#include "render_fixture.h"

#include "core/shader_pipelines.h"
#include "core/shader_stages.h"
#include "core/shader_test_support.h"
#include "d3dx/d3dx_math.h"
#include "render/camera_record.h"
#include "ke2_materials.h"

using meshtest::BufferBytes;
using rendertest::Bytes;
using rendertest::FirstDifference;

namespace {

// The braces zero the twelve elements off the diagonal. They must be zero because the expected
// buffers are compared byte for byte.
D3DXMATRIX Diagonal(float a, float b, float c, float d) {
    D3DXMATRIX m{};
    m._11 = a;
    m._22 = b;
    m._33 = c;
    m._44 = d;
    return m;
}

// Writes base to base + 15 through one pointer that runs from _11 over all sixteen floats, so
// Filled(100) holds 100 to 115. Callers keep their bases at least 19 apart, so no two filled
// matrices share a value.
D3DXMATRIX Filled(float base) {
    D3DXMATRIX m;
    float* f = &m._11;
    for (int i = 0; i < 16; ++i)
        f[i] = base + static_cast<float>(i);
    return m;
}

class DrawConstantsTest : public rendertest::RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        ke2test::FluidPipelinesUnload();
        // A known viewpoint: distinct matrices, so a field at the wrong offset shows.
        gPassView = Filled(100);
        gPassViewInverse = Filled(200);
        gPassProjection = Filled(300);
        gPassProjectionInverse = Filled(400);
        // Diagonal instead of filled so that the clip-to-texture product can be worked out by
        // hand: x gives 2 * 0.5 = 1, y gives 3 * -0.5 = -1.5, and z stays 4.
        gPassViewProjection = Diagonal(2, 3, 4, 1);
        gPassViewProjectionPrevious = Filled(500);
        for (int k = 0; k < 6; ++k)
            gPassFrustumPlanes[k] = {float(k), float(k) + 0.5f, 1, -float(k)};
        gPassCameraPosition = {0, 0, -5};
        gPassCameraTarget = {0, 0, -3};
        camera_ = CameraSlot(1);
        ASSERT_NE(camera_, nullptr);
        camera_->viewport.Width = 800;
        camera_->viewport.Height = 400;
        // Differs from the pass's view-projection on purpose: the expected matrix at offset 640
        // shows which of the two a draw was built from.
        camera_->viewProjectionMatrix = Diagonal(1, 1, 1, 1);
        // The four directional lights share one identity rotation, so their colours tell them
        // apart. Light 1, for example, gets about (0.2, 0.4, 0.3, 0.6).
        for (int k = 0; k < 4; ++k) {
            D3DXVECTOR4 color{0.1f * (k + 1), 0.2f * (k + 1), 0.3f, 0.5f + 0.1f * k};
            D3DXQUATERNION q{0, 0, 0, 1};
            iLightDirectionalSet(&q, &color, k);
            D3DXVECTOR3 at{float(k), 2, 3};
            iLightPointSet(&at, &color, k);
            iLightPointRangeSet(10.0f + k, k);
            iLightPointFallOffSet(2.0f + k, k);
        }
    }
    // SetUp wrote straight into the camera's record, so the record is put back to its default
    // before the base class shuts down.
    void TearDown() override {
        *camera_ = CameraRecord{};
        RenderTest::TearDown();
    }

    // The directional-light image with the lights of `order` in slots 0.., lights 0..3 behind them.
    static Bytes DirectionalExpected(std::initializer_list<int> order) {
        // Three arrays of four float4 (direction, colour, colour alpha) take 3 * 64 = 192 bytes,
        // and the last 16-byte row starts with the light count.
        Bytes b(208);
        int slot = 0;
        // Copies light k of the table into slot s of all three arrays. The slot and the light are
        // separate because enabled lights move to the front.
        auto put = [&](int s, int k) {
            const DirectionalLightRecord& l = gDirectionalLights[k];
            b.Floats(0 + 16 * s, {l.direction.x, l.direction.y, l.direction.z, l.direction.w});
            b.Floats(64 + 16 * s, {l.color.x, l.color.y, l.color.z, l.color.w});
            b.Floats(128 + 16 * s, {l.colorAlpha.x, l.colorAlpha.y, l.colorAlpha.z, l.colorAlpha.w});
        };
        // Table order goes in first and the enabled lights then overwrite from slot 0. Order {1,
        // 3} therefore leaves lights 1, 3, 2, 3 in the slots, with 3 appearing twice. Swapping the
        // two loops would lose the enabled order.
        for (int k = 0; k < 4; ++k)
            put(k, k);
        for (int k : order)
            put(slot++, k);
        b.Int(192, static_cast<int>(order.size()));
        return b;
    }
    // Four arrays of four float4 make 256 bytes, and the final 16-byte row is not written here.
    // The w of location and of both colours is a fixed 1, not the light's own value, and range and
    // fall-off fill just the first half of their row.
    static Bytes PointExpected() {
        Bytes b(272);
        for (int k = 0; k < 4; ++k) {
            const PointLightRecord& l = gPointLightTable[k];
            b.Floats(0 + 16 * k, {l.location.x, l.location.y, l.location.z, 1});
            b.Floats(64 + 16 * k, {l.color.x, l.color.y, l.color.z, 1});
            b.Floats(128 + 16 * k, {l.colorAlpha.x, l.colorAlpha.y, l.colorAlpha.z, 1});
            b.Floats(192 + 16 * k, {l.range, l.fallOff});
        }
        return b;
    }

    CameraRecord* camera_ = nullptr;
};

TEST_F(DrawConstantsTest, AMeshDrawFillsTheThreeBuffersByteForByte) {
    MD5MESH* quad = Quad();
    MeshRecord& m = Record(quad);
    m.worldMatrix = Filled(1);
    m.worldInverseTransposeMatrix = Filled(20);
    m.worldViewProjectionMatrix = Filled(40);
    m.previousWorldViewProjectionMatrix = Filled(60);
    // Gives 0.5 to 11.5. The first eight are expected at offset 736 and the ninth, 8.5, at 840
    // behind the fog values. The other three are not looked for in this buffer.
    for (int k = 0; k < 12; ++k)
        m.tessellationConstants[k] = 0.5f + k;
    m.fogStart = 7;
    m.fogEnd = 70;
    m.directionalLightEnabled[1] = m.directionalLightEnabled[3] = 1;

    // Everything above must be set before this call, which fills all three shared buffers from the
    // globals, the light tables and the mesh record.
    MeshDrawConstantsUpdate(1, MeshSlot(quad), false, 0);

    Bytes t(848);
    t.Matrix(0, Filled(1));
    t.Matrix(64, Filled(20));
    t.Matrix(128, Filled(100));
    t.Matrix(192, Filled(200));
    t.Matrix(256, Filled(300));
    t.Matrix(320, Filled(400));
    t.Matrix(384, Diagonal(2, 3, 4, 1));
    t.Matrix(448, Filled(500));
    t.Matrix(512, Filled(40));
    t.Matrix(576, Filled(60));
    // view-projection x clip-to-texture for 800 x 400: v flipped, half-texel offset in the last row.
    t.Floats(640, {1, 0, 0, 0, 0, -1.5f, 0, 0, 0, 0, 4, 0, 0.5f + 0.5f / 800, 0.5f + 0.5f / 400, 0, 1});
    t.Floats(704, {0, 0, -5, 1});
    // Position minus target, normalised: (0, 0, -5) - (0, 0, -3) = (0, 0, -2), which becomes (0,
    // 0, -1). The opposite subtraction would flip the sign.
    t.Floats(720, {0, 0, -1, 0});
    t.Floats(736, {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f});
    // SetUp fills six frustum planes but the buffer has room for the first four: 4 * 16 bytes from
    // 768 end exactly at the fog row at 832.
    for (int k = 0; k < 4; ++k)
        t.Floats(768 + 16 * k, {float(k), float(k) + 0.5f, 1, -float(k)});
    t.Floats(832, {7, 70, 8.5f, 1});
    // FirstDifference gives -1 when the two byte runs are equal.
    EXPECT_EQ(FirstDifference(BufferBytes(gDrawConstantBuffers[0]), t.Get()), -1);
    // Lights 1 and 3 enabled: they lead, slots 2 and 3 keep lights 2 and 3.
    EXPECT_EQ(FirstDifference(BufferBytes(gDrawConstantBuffers[1]), DirectionalExpected({1, 3}).Get()), -1);
    // Meshes take their point lights from the instance stream: the buffer's count stays 0.
    EXPECT_EQ(FirstDifference(BufferBytes(gDrawConstantBuffers[2]), PointExpected().Get()), -1);
}

TEST_F(DrawConstantsTest, ACameraPassZeroesTheObjectMatricesAndCountsNoLight) {
    // There is no mesh here, so the offsets of the object matrices (0, 64, 512 and 576) are left
    // unwritten in the expected image.
    CameraPassConstantsUpdate(1);
    Bytes t(848);
    for (size_t at : {128, 192, 256, 320, 384, 448}) {
        // The offsets step by 64 bytes, one matrix each, so (at - 128) / 64 picks the entry: 320
        // gives 3, the inverse projection.
        const D3DXMATRIX* pass[] = {&gPassView,           &gPassViewInverse,
                                    &gPassProjection,     &gPassProjectionInverse,
                                    &gPassViewProjection, &gPassViewProjectionPrevious};
        t.Matrix(at, *pass[(at - 128) / 64]);
    }
    // From the camera's own view-projection (identity), not the pass's.
    t.Floats(640, {0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1, 0, 0.5f + 0.5f / 800, 0.5f + 0.5f / 400, 0, 1});
    // Eight floats in one call cover both the camera position row at 704 and the view direction
    // row at 720.
    t.Floats(704, {0, 0, -5, 1, 0, 0, -1, 0});
    // With no mesh to supply them, the tessellation factors here and the fog and displacement row
    // at 832 are all expected to be ones.
    t.Floats(736, {1, 1, 1, 1, 1, 1, 1, 1});
    for (int k = 0; k < 4; ++k)
        t.Floats(768 + 16 * k, {float(k), float(k) + 0.5f, 1, -float(k)});
    t.Floats(832, {1, 1, 1, 1});
    EXPECT_EQ(FirstDifference(BufferBytes(gDrawConstantBuffers[0]), t.Get()), -1);
    EXPECT_EQ(FirstDifference(BufferBytes(gDrawConstantBuffers[1]), DirectionalExpected({}).Get()), -1);
    EXPECT_EQ(FirstDifference(BufferBytes(gDrawConstantBuffers[2]), PointExpected().Get()), -1);
}

TEST_F(DrawConstantsTest, NoEnabledLightLeavesTheTableOrderAndCountZero) {
    MD5MESH* quad = Quad();
    // The quad is used as created, with no light switched on, so the lights stay in table order
    // behind a count of 0.
    MeshDrawConstantsUpdate(1, MeshSlot(quad), false, 0);
    EXPECT_EQ(FirstDifference(BufferBytes(gDrawConstantBuffers[1]), DirectionalExpected({}).Get()), -1);
}

// The material setters and the draw agree on where each tessellation value goes.
TEST_F(DrawConstantsTest, TessellationSettersReachTheFactorsAndTheDisplacement) {
    MD5MESH* quad = Quad();
    iMeshTessellationFrustumCullFactorSet(quad, 0.1f, false);
    iMeshTessellationBackFaceCullFactorSet(quad, 0.2f, false);
    iMeshTessellationEdgeSilhouetteFactorSet(quad, 0.3f, false);
    iMeshTessellationFactorLODSet(quad, 2, 6, false);
    iMeshTessellationFactorLODRangeSet(quad, 5, 50, false);
    iMeshTessellationDisplacementFactorSet(quad, 0.75f, false);
    MeshDrawConstantsUpdate(1, MeshSlot(quad), false, 0);
    const std::vector<uint8_t> got = BufferBytes(gDrawConstantBuffers[0]);
    // An assertion that stops the test, because the copies below read up to byte 844 of this
    // vector.
    ASSERT_EQ(got.size(), 848u);
    float f[8], displacement;
    std::memcpy(f, &got[736], sizeof f);
    std::memcpy(&displacement, &got[840], 4);
    // The fourth factor, 1, is set by none of the calls above: it is the value the quad already
    // had. The LOD pair 2, 6 and its range 5, 50 follow it.
    const float want[8] = {0.1f, 0.2f, 0.3f, 1, 2, 6, 5, 50};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(f[k], want[k]) << "factor " << k;
    EXPECT_EQ(displacement, 0.75f);
}

// Hand-built stage records: what the shader loaders make, without shader files.
class StageBuffersTest : public DrawConstantsTest {
  protected:
    // Builds a record whose buffer list holds the shared buffers the stage takes, in transform,
    // directional, point order, and then its own buffer. A stage taking both light buffers gets
    // them at 0 and 1 and its own at 2.
    int PixelStage(bool takesTransforms, bool takesDirectional, bool takesPoint, int ownSize) {
        const int slot = gPixelShaderTable.ReserveSlot();
        gPixelShaderTable.CommitSlot(slot);
        PixelShaderRecord& r = gPixelShaderTable.Slot(slot);
        const bool takes[3] = {takesTransforms, takesDirectional, takesPoint};
        for (int k = 0; k < 3; ++k) {
            r.takesEngineBuffer[k] = takes[k];
            if (!takes[k]) continue;
            // Read before the push below, so the register equals the index the shared buffer is
            // about to take.
            r.engineBufferRegister[k] = static_cast<int>(r.constantBuffers.size());
            // A placeholder that keeps the position until the shared buffers are attached.
            r.constantBuffers.push_back(nullptr);
            r.bufferSizes.push_back(kEngineBufferSizes[k]);
        }
        // Added last, which lets TearDown and the tests find the stage's own buffer with back().
        r.constantBuffers.push_back(MeshDynamicBufferCreate(ownSize, D3D11_BIND_CONSTANT_BUFFER));
        r.bufferSizes.push_back(ownSize);
        r.bufferCount = static_cast<int>(r.constantBuffers.size());
        stages_.push_back(slot);
        return slot;
    }
    // Releases just the last buffer of each stage, the one PixelStage created. The entries before
    // it are null or borrowed from gDrawConstantBuffers, so releasing them here would drop
    // references the stage does not own.
    void TearDown() override {
        for (int slot : stages_) {
            PixelShaderRecord& r = gPixelShaderTable.Slot(slot);
            r.constantBuffers.back()->Release();
            gPixelShaderTable.MarkFreed(slot);
            r = PixelShaderRecord{};
            // Set after the assignment, which overwrites every field of the record, this one
            // included.
            r.freed = 1;
        }
        DrawConstantsTest::TearDown();
    }
    std::vector<int> stages_;
};

TEST_F(StageBuffersTest, OwnBuffersFollowTheSharedOnesTheStageTakes) {
    const int none = PixelStage(false, false, false, 16);
    const int lights = PixelStage(false, true, true, 16);
    const int pipeNone = ShaderPipelineCreate(0, 0, 0, 0, none, 0);
    const int pipeLights = ShaderPipelineCreate(0, 0, 0, 0, lights, 0);

    // This stage skips the transforms, so its entry 0 must become shared buffer 1 and its entry 1
    // shared buffer 2.
    PixelShaderSharedConstantBuffersAttach(pipeLights);
    const PixelShaderRecord& l = gPixelShaderTable.Slot(lights);
    EXPECT_EQ(l.constantBuffers[0], gDrawConstantBuffers[1]);
    EXPECT_EQ(l.constantBuffers[1], gDrawConstantBuffers[2]);

    const float values[4] = {1, 2, 3, 4};
    // Both uploads pass the same arguments, although the own buffer sits at index 0 in one stage
    // and at index 2 in the other. The upload has to step over the shared entries itself.
    PixelShaderConstantsUpload(none, pipeNone, values, 16, 0);
    PixelShaderConstantsUpload(lights, pipeLights, values, 16, 0);
    for (int stage : {none, lights}) {
        const std::vector<uint8_t> got = BufferBytes(gPixelShaderTable.Slot(stage).constantBuffers.back());
        ASSERT_EQ(got.size(), 16u);
        EXPECT_EQ(std::memcmp(got.data(), values, 16), 0) << stage;
    }
}

TEST_F(StageBuffersTest, AnUploadLongerThanItsBufferIsCutAtTheBuffer) {
    const int stage = PixelStage(true, false, false, 16);
    const int pipeline = ShaderPipelineCreate(0, 0, 0, 0, stage, 0);
    std::vector<float> values(64, 9.0f); // 256 bytes into a 16-byte buffer
    // The shared entry at index 0 is still null here, since nothing was attached, and the upload
    // must pass it by to reach the own buffer.
    PixelShaderConstantsUpload(stage, pipeline, values.data(), 256, 0);
    const std::vector<uint8_t> got = BufferBytes(gPixelShaderTable.Slot(stage).constantBuffers.back());
    ASSERT_EQ(got.size(), 16u);
    EXPECT_EQ(std::memcmp(got.data(), values.data(), 16), 0);
}

TEST_F(StageBuffersTest, ADeadGuardOrMeshUploadsNothing) {
    const int stage = PixelStage(false, false, false, 16);
    const int pipeline = ShaderPipelineCreate(0, 0, 0, 0, stage, 0);
    const float values[4] = {5, 6, 7, 8};
    // The first call pairs a live pipeline with a slot this test did not reserve, and the second
    // pairs a live stage with mesh 0. Either one getting through would leave 5, 6, 7, 8 in the
    // buffer.
    PixelShaderConstantsUpload(gPixelShaderTable.Limit() - 1, pipeline, values, 16, 0);
    MeshPixelShaderConstantsUpload(0, stage, values, 16, 0);
    const std::vector<uint8_t> got = BufferBytes(gPixelShaderTable.Slot(stage).constantBuffers.back());
    EXPECT_EQ(got, std::vector<uint8_t>(16, 0));
}

} // namespace
