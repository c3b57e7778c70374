// Point-light visuals: one indicator mesh with an instance per light, placed at the lights, tinted
// with their colours and turned towards the camera of each pass.
#include "render/point_light_visuals.h"

#include <filesystem>

#include "render_fixture.h"

namespace {

// Puts the indicator's mesh file in place for the tests and takes the indicator down after each
// one.
class PointLightVisualTest : public rendertest::RenderTest {
  protected:
    void Limits() override {
        const std::filesystem::path to = "_res/default/debug_visuals/pointlight/pointlight.bin";
        // copy_file makes no directories and fails if the target already exists, so the folder
        // comes first and the working directory must not hold an earlier copy.
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(oldDir_ + "/_res/default/debug_visuals/pointlight/pointlight.bin", to);
    }
    void TearDown() override {
        // Both tests end with the indicator shown, so it is hidden while the fixture is still up,
        // before the base teardown.
        iPointLightVisualHide();
        rendertest::RenderTest::TearDown();
    }
    // The indicator's +z axis for instance n, in the world.
    static D3DXVECTOR3 Facing(const MeshInstanceState& inst) {
        D3DXMATRIX r;
        D3DXMatrixRotationQuaternion(&r, &inst.orientation);
        D3DXVECTOR3 z(0, 0, 1), out;
        // Transforming as a normal applies the rotation without any translation, so the result can
        // be compared with a unit direction.
        D3DXVec3TransformNormal(&out, &z, &r);
        return out;
    }
};

TEST_F(PointLightVisualTest, ShowLoadsOneIndicatorWithAnInstancePerLight) {
    ASSERT_EQ(iLightPointCount(), 4);
    iPointLightVisualShow();
    MD5MESH* mesh = gPointLightVisualMesh;
    ASSERT_NE(MeshGet(mesh), nullptr);
    const MeshRecord& m = Record(mesh);
    EXPECT_EQ(m.instanceCount, 4); // three imposters
    EXPECT_TRUE(m.isPointLightVisual);
    EXPECT_EQ(m.name, "PointLight_DebugVisual");
    EXPECT_TRUE(iMeshIsShown(mesh));
    EXPECT_EQ(m.instances[0].scale, D3DXVECTOR3(0.5f, 0.5f, 0.5f));
    // A second show while one is up keeps the same mesh and makes no new one.
    iPointLightVisualShow();
    EXPECT_EQ(gPointLightVisualMesh, mesh);

    // Hiding clears the global and also frees the mesh: the old handle, kept in a local, no longer
    // resolves.
    iPointLightVisualHide();
    EXPECT_EQ(gPointLightVisualMesh, nullptr);
    EXPECT_EQ(MeshGet(mesh), nullptr);
    iPointLightVisualShow();
    EXPECT_NE(MeshGet(gPointLightVisualMesh), nullptr);
}

TEST_F(PointLightVisualTest, EachPassPlacesTheIndicatorsAtTheirLightsFacingItsCamera) {
    const D3DXVECTOR3 lights[4] = {{0, 0, 10}, {5, 0, 0}, {0, 3, 0}, {-4, 1, 2}};
    for (int k = 0; k < 4; ++k) {
        D3DXVECTOR3 at = lights[k];
        // Only red differs between lights (0, 0.1, 0.2, 0.3), so a tint taken from the wrong light
        // shows up.
        D3DXVECTOR4 colour(0.1f * k, 0.5f, 1, 1);
        iLightPointSet(&at, &colour, k);
    }
    iPointLightVisualShow();
    const MeshRecord& m = Record(gPointLightVisualMesh);
    CAMERA* a = iCameraCreate(0, 0, 1, 1);
    CAMERA* b = iCameraCreate(0, 0, 1, 1);
    D3DXVECTOR3 eyeA(20, 5, -7), eyeB(-30, -2, 12);
    iCameraLocationSet(a, &eyeA);
    iCameraLocationSet(b, &eyeB);
    // The second camera reuses the instances already turned to the first, so orientations must be
    // worked out anew for each pass. For light 0 the direction to the eye goes from (20, 5, -17)
    // to (-30, -2, 2) before normalizing.
    for (auto [camera, eye] : {std::pair{a, eyeA}, std::pair{b, eyeB}}) {
        PointLightVisualsPlace(static_cast<int>(reinterpret_cast<intptr_t>(camera)));
        for (int k = 0; k < 4; ++k) {
            const MeshInstanceState& inst = m.instances[k];
            EXPECT_EQ(inst.location, lights[k]) << k;
            EXPECT_NEAR(inst.color.x, 0.1f * k, 1e-6f);
            D3DXVECTOR3 toEye = eye - lights[k];
            D3DXVec3Normalize(&toEye, &toEye);
            const D3DXVECTOR3 f = Facing(inst);
            // Both vectors have unit length, so the dot product is the cosine of the angle between
            // them; 1e-4 allows a little under one degree.
            EXPECT_NEAR(D3DXVec3Dot(&f, &toEye), 1.0f, 1e-4f) << "light " << k;
        }
    }
    // Imposter 2 is light 3.
    D3DXVECTOR3 got;
    iMeshImposterLocation(gPointLightVisualMesh, 2, &got);
    EXPECT_EQ(got, lights[3]);
}

} // namespace
