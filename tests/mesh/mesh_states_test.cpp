/*
 * Checks the render states and clip planes that a mesh carries. State setters change a description
 * kept in the mesh record and build a new Direct3D 11 object from it, so the tests read that
 * object back with GetDesc. The plane tests set locations and orientations, run a compute function
 * on the mesh's slot and then read the plane in each instance; the compute call has to come after
 * the setters, because it fills in the planes.
 */
#include "mesh_fixture.h"

namespace {

using meshtest::MeshTest;

TEST_F(MeshTest, StateSettersEditTheDescriptionAndRebuildTheObject) {
    MD5MESH* mesh = Quad();
    MeshRecord& m = Record(mesh);
    ID3D11RasterizerState* before = m.rasterizerState;
    // Our own reference keeps the old object alive until the comparison is done. Without it the
    // new state could be created at the freed address and look unchanged.
    before->AddRef();
    iMeshDepthBiasSet(mesh, 12);
    iMeshDepthBiasClampSet(mesh, 0.5f);
    iMeshSlopeScaledDepthBiasSet(mesh, 2.0f);
    iMeshFillModeSet(mesh, D3D11_FILL_WIREFRAME);
    EXPECT_NE(m.rasterizerState, nullptr);
    EXPECT_NE(m.rasterizerState, before);
    before->Release();
    D3D11_RASTERIZER_DESC r;
    m.rasterizerState->GetDesc(&r);
    EXPECT_EQ(r.DepthBias, 12);
    EXPECT_EQ(r.DepthBiasClamp, 0.5f);
    EXPECT_EQ(r.SlopeScaledDepthBias, 2.0f);
    EXPECT_EQ(r.FillMode, D3D11_FILL_WIREFRAME);

    // The shadow pass has its own rasterizer state, so the mesh's normal description must keep
    // culling back faces.
    iMeshShadowCullModeSet(mesh, D3D11_CULL_FRONT);
    m.shadowRasterizerState->GetDesc(&r);
    EXPECT_EQ(r.CullMode, D3D11_CULL_FRONT);
    EXPECT_EQ(m.rasterizerDesc.CullMode, D3D11_CULL_BACK);

    iMeshBlendEnableSet(mesh, false);
    iMeshBlendModeSet(mesh, D3D11_BLEND_OP_SUBTRACT, D3D11_BLEND_DEST_ALPHA, D3D11_BLEND_ONE);
    iMeshBlendAlphaModeSet(mesh, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO);
    D3D11_BLEND_DESC b;
    m.blendState->GetDesc(&b);
    // Every render target entry gets the same settings. Blending also stays off, which shows that
    // the two mode setters build on the description the first call left.
    for (const auto& rt : b.RenderTarget) {
        EXPECT_FALSE(rt.BlendEnable);
        EXPECT_EQ(rt.BlendOp, D3D11_BLEND_OP_SUBTRACT);
        EXPECT_EQ(rt.SrcBlend, D3D11_BLEND_DEST_ALPHA);
        EXPECT_EQ(rt.DestBlend, D3D11_BLEND_ONE);
        EXPECT_EQ(rt.SrcBlendAlpha, D3D11_BLEND_ONE);
        EXPECT_EQ(rt.DestBlendAlpha, D3D11_BLEND_ZERO);
    }

    // This switch controls depth writes only; the depth test itself stays on.
    iMeshDepthSortEnable(mesh, false);
    D3D11_DEPTH_STENCIL_DESC d;
    m.depthStencilState->GetDesc(&d);
    EXPECT_EQ(d.DepthWriteMask, D3D11_DEPTH_WRITE_MASK_ZERO);
    EXPECT_TRUE(d.DepthEnable);
    MeshDepthTestDisable(mesh);
    // The rebuild turns writes back on but must carry over the disabled depth test, since both
    // live in the same description.
    iMeshDepthSortEnable(mesh, true);
    m.depthStencilState->GetDesc(&d);
    EXPECT_FALSE(d.DepthEnable);
    EXPECT_EQ(d.DepthWriteMask, D3D11_DEPTH_WRITE_MASK_ALL);
}

TEST_F(MeshTest, AnInvalidEnumLeavesANullStateThatAValidValueRebuilds) {
    MD5MESH* mesh = Quad();
    MeshRecord& m = Record(mesh);
    // 7 is not a D3D11_CULL_MODE value, so no state object can be created. The description keeps
    // the 7 all the same, and the next valid setter replaces it.
    iMeshCullModeSet(mesh, 7);
    EXPECT_EQ(m.rasterizerState, nullptr); // binding null selects the device's default state
    EXPECT_EQ(m.rasterizerDesc.CullMode, 7);
    iMeshBlendModeSet(mesh, 99, D3D11_BLEND_ONE, D3D11_BLEND_ONE);
    EXPECT_EQ(m.blendState, nullptr);
    iMeshCullModeSet(mesh, D3D11_CULL_NONE);
    ASSERT_NE(m.rasterizerState, nullptr);
    D3D11_RASTERIZER_DESC r;
    m.rasterizerState->GetDesc(&r);
    EXPECT_EQ(r.CullMode, D3D11_CULL_NONE);
    // The same value twice rebuilds twice, with the same result and no leak.
    const int now = d3d11::LiveObjectCount();
    iMeshCullModeSet(mesh, D3D11_CULL_NONE);
    EXPECT_EQ(d3d11::LiveObjectCount(), now);
    // Dead handles do nothing.
    iMeshCullModeSet(nullptr, D3D11_CULL_NONE);
    iMeshCullModeSet(ke2::HandleFromSlot<MD5MESH>(900), D3D11_CULL_NONE);
}

TEST_F(MeshTest, EachInstancesClipPlaneNormalIsItsOwnOrientationsZAxis) {
    MD5MESH* mesh = Quad();
    iMeshImpostersCreate(mesh, 3);
    const D3DXVECTOR3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int k = 0; k < 3; ++k) {
        D3DXQUATERNION q;
        D3DXQuaternionRotationAxis(&q, &axes[k], static_cast<float>(M_PI / 2));
        // Imposter k is instance k + 1, so each gets a quarter turn about a different axis and a
        // plane location at z = k + 1.
        iMeshImposterClipPlaneOrientationSet(mesh, k, &q);
        D3DXVECTOR3 at(0, 0, static_cast<float>(k + 1));
        iMeshImposterClipPlaneLocationSet(mesh, k, &at);
    }
    D3DXVECTOR3 at0(0, 0, 2);
    iMeshClipPlaneLocationSet(mesh, &at0);
    iMeshClipPlaneEnable(mesh, true);
    MeshInstanceClipPlanesCompute(MeshSlot(mesh), false, false, 0);
    const MeshRecord& m = Record(mesh);
    // Instance 0 keeps the identity: normal +z through (0, 0, 2).
    EXPECT_NEAR(m.instances[0].clipPlane.c, 1, 1e-6f);
    // A plane satisfies ax + by + cz + d = 0, so a +z normal through z = 2 gives d = -2.
    EXPECT_NEAR(m.instances[0].clipPlane.d, -2, 1e-6f);
    // 90 degrees about x turns +z to -y, about y to +x, about z leaves it.
    const D3DXVECTOR3 expected[3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
    for (int k = 0; k < 3; ++k) {
        const D3DXPLANE& p = m.instances[k + 1].clipPlane;
        EXPECT_NEAR(p.a, expected[k].x, 1e-6f) << k;
        EXPECT_NEAR(p.b, expected[k].y, 1e-6f) << k;
        EXPECT_NEAR(p.c, expected[k].z, 1e-6f) << k;
    }
    // Imposter 2 keeps the +z normal and was placed at z = 3, hence -3.
    EXPECT_NEAR(m.instances[3].clipPlane.d, -3, 1e-5f);
}

TEST_F(MeshTest, MirrorPlanesLieBehindTheMirrorWhicheverSideTheViewerIsOn) {
    MD5MESH* mesh = Quad();
    iMeshImpostersCreate(mesh, 1);
    const D3DXVECTOR3 mirror(0, 0, 5);
    const D3DXQUATERNION facing(0, 0, 0, 1);
    // The mirror stands at z = 5, so these two viewers are on opposite sides of it. The first
    // gives c = 1 and d = -4.99, the second c = -1 and d = 4.99: the same plane facing the other
    // way.
    for (float viewerZ : {0.0f, 10.0f}) {
        MeshInstanceMirrorClipPlanesCompute(MeshSlot(mesh), mirror, facing, D3DXVECTOR3(0, 0, viewerZ));
        for (const MeshInstanceState& inst : Record(mesh).instances) {
            const D3DXPLANE& p = inst.clipPlane;
            // The plane passes through z = 4.99 and its normal points away from the viewer.
            EXPECT_NEAR(p.c * 4.99f + p.d, 0, 1e-5f);
            EXPECT_EQ(p.c, viewerZ < 5 ? 1.0f : -1.0f);
        }
    }
}

TEST_F(MeshTest, FlatGlassPlanesMoveTowardsTheCamera) {
    MD5MESH* caster = Quad();
    MD5MESH* glass = Quad();
    D3DXVECTOR3 at(0, 0, 5);
    iMeshLocationSet(glass, &at, false);
    Record(glass).flatPlane = 1;
    // The caster refers to the glass by slot number, not by handle.
    Record(caster).planarGlassRefractionTarget = MeshSlot(glass);
    const D3DXQUATERNION identity(0, 0, 0, 1);
    EXPECT_FLOAT_EQ(MeshInstanceGlassClipPlanesCompute(MeshSlot(caster), D3DXVECTOR3(0, 0, 0), identity),
                    1.025f);
    const D3DXPLANE& p = Record(caster).instances[0].clipPlane;
    EXPECT_EQ(p.c, 1.0f);
    // Seen from z = 0, the plane lies at z = 4.95, which is 0.05 nearer the camera than the glass.
    EXPECT_NEAR(p.d, -4.95f, 1e-5f);
    EXPECT_FLOAT_EQ(MeshInstanceGlassClipPlanesCompute(MeshSlot(caster), D3DXVECTOR3(0, 0, 9), identity),
                    0.975f);
    EXPECT_EQ(Record(caster).instances[0].clipPlane.c, -1.0f);
    // From z = 9 the normal flips, and -z + 5.05 = 0 puts the plane at z = 5.05, again 0.05
    // towards the camera.
    EXPECT_NEAR(Record(caster).instances[0].clipPlane.d, 5.05f, 1e-5f);
}

} // namespace
