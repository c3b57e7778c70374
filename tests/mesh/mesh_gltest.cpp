// A mesh made from buffers on the OpenGL device: its buffers live on the GPU and read back as
// written; imposters rebuild the instance stream there.
#include "core/device.h"
#include "core/globals.h"
#include "mesh/mesh_record.h"
#include "support/gl_engine.h"
#include "support/test_support.h"
#include "KestraneEngine2.h"

#include <gtest/gtest.h>

#include <cstring>

#include "mesh_fixture.h"

namespace {

// Derives from GlEngineTest instead of MeshTest, so Quad and Record aren't available here and the
// test reaches the record through gMeshTable.
class MeshGlTest : public ke2test::GlEngineTest {
  protected:
    void SetUp() override {
        GlEngineTest::SetUp();
        // A fatal assertion inside a helper returns only from that helper; this macro ends SetUp
        // as well.
        ASSERT_NO_FATAL_FAILURE(StartGlEngine("Mesh GL", 320, 200));
    }
    void TearDown() override {
        iKestraneEngine_Exit();
        GlEngineTest::TearDown();
    }
};

TEST_F(MeshGlTest, AMeshWithTwoImpostersKeepsItsStreamsOnTheDevice) {
    MESHVERTEX v[3] = {meshtest::Vertex(0, 0, 0, 0, 0), meshtest::Vertex(0, 1, 0, 0, 1),
                       meshtest::Vertex(1, 0, 0, 1, 0)};
    MESHFACE f[1] = {meshtest::Face(0, 1, 2)};
    MD5MESH* mesh = iMeshFromBuffersCreate(v, 3, f, 1, true, true, true, 1, 1.0f, true);
    ASSERT_NE(mesh, nullptr);
    const MeshRecord& m = gMeshTable.Slot(MeshSlot(mesh));
    EXPECT_EQ(d3d11::BackendOf(m.vertexBuffer), d3d11::Backend::OpenGL);
    std::vector<uint8_t> bytes = meshtest::BufferBytes(m.vertexBuffer);
    // Three vertices of 72 bytes make 216, and the bytes must equal the source array.
    ASSERT_EQ(bytes.size(), 3u * 72);
    EXPECT_EQ(std::memcmp(bytes.data(), v, sizeof(v)), 0);
    bytes = meshtest::BufferBytes(m.instanceBuffer);
    ASSERT_EQ(bytes.size(), 416u);
    // Copied out, not cast, because the vector holds plain bytes.
    MeshInstanceRecord r;
    std::memcpy(&r, bytes.data(), sizeof(r));
    EXPECT_EQ(r.worldColumns[0], D3DXVECTOR4(1, 0, 0, 0));
    EXPECT_EQ(r.color, D3DXVECTOR4(1, 1, 1, 1));

    iMeshShow(mesh, true);
    iMeshImpostersCreate(mesh, 2);
    // Instance 0 plus two imposters.
    EXPECT_EQ(m.shownInstanceCount, 3);
    D3D11_BUFFER_DESC d;
    // The buffer is fetched through the record again, since a D3D11 buffer can't grow in place: 3
    // x 416 = 1248 bytes.
    m.instanceBuffer->GetDesc(&d);
    EXPECT_EQ(d.ByteWidth, 3u * 416);
    iKestraneEngine_GameLogic_Begin();
    iKestraneEngine_GameLogic_End();
    iKestraneEngine_Render();
    iMeshDestroy(mesh);
    // The call clears the caller's own handle.
    EXPECT_EQ(mesh, nullptr);
}

} // namespace
