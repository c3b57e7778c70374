// Per-mesh render states (each setter edits the description and rebuilds the object) and the
// per-instance clip planes.
#include "core/device.h"
#include "mesh/mesh_record.h"

namespace {

// A D3D11 state object cannot be changed once made, so an edited description needs a new object.
// The pointer comes by reference, which lets the main and the shadow rasterizer share this code;
// the caller edits the description first.
void RebuildRasterizer(ID3D11RasterizerState*& state, const D3D11_RASTERIZER_DESC& desc) {
    if (state) state->Release();
    // Nulled before the device test: with no device the record holds no state object instead of a
    // released one, and the description still keeps the edit for the next rebuild.
    state = nullptr;
    if (gD3DDevice) gD3DDevice->CreateRasterizerState(&desc, &state);
}
// Each call makes a new object, so a setter changes all its fields in blendDesc first and calls
// this once at the end.
void RebuildBlend(MeshRecord& m) {
    if (m.blendState) m.blendState->Release();
    m.blendState = nullptr;
    if (gD3DDevice) gD3DDevice->CreateBlendState(&m.blendDesc, &m.blendState);
}
void RebuildDepthStencil(MeshRecord& m) {
    if (m.depthStencilState) m.depthStencilState->Release();
    m.depthStencilState = nullptr;
    if (gD3DDevice) gD3DDevice->CreateDepthStencilState(&m.depthStencilDesc, &m.depthStencilState);
}

} // namespace

void iMeshDepthBiasSet(MD5MESH* mesh, int bias) {
    if (MeshRecord* m = MeshGet(mesh)) {
        m->rasterizerDesc.DepthBias = bias;
        RebuildRasterizer(m->rasterizerState, m->rasterizerDesc);
    }
}
// D3D11 limits the total depth bias to this value; 0 turns the limit off.
void iMeshDepthBiasClampSet(MD5MESH* mesh, float clamp) {
    if (MeshRecord* m = MeshGet(mesh)) {
        m->rasterizerDesc.DepthBiasClamp = clamp;
        RebuildRasterizer(m->rasterizerState, m->rasterizerDesc);
    }
}
// The rasterizer multiplies this by the triangle's steepest depth slope, so a face seen nearly
// edge-on is moved further than one that faces the viewer.
void iMeshSlopeScaledDepthBiasSet(MD5MESH* mesh, float bias) {
    if (MeshRecord* m = MeshGet(mesh)) {
        m->rasterizerDesc.SlopeScaledDepthBias = bias;
        RebuildRasterizer(m->rasterizerState, m->rasterizerDesc);
    }
}
// The number goes in as a D3D11_FILL_MODE value without translation: 2 is wireframe, 3 is solid.
void iMeshFillModeSet(MD5MESH* mesh, unsigned long fillMode) {
    if (MeshRecord* m = MeshGet(mesh)) {
        m->rasterizerDesc.FillMode = static_cast<D3D11_FILL_MODE>(fillMode);
        RebuildRasterizer(m->rasterizerState, m->rasterizerDesc);
    }
}
// Takes D3D11_CULL_MODE numbers: 1 culls nothing, 2 front faces, 3 back faces. The shadow
// description has its own setter and keeps its mode.
void iMeshCullModeSet(MD5MESH* mesh, unsigned long cullMode) {
    if (MeshRecord* m = MeshGet(mesh)) {
        m->rasterizerDesc.CullMode = static_cast<D3D11_CULL_MODE>(cullMode);
        RebuildRasterizer(m->rasterizerState, m->rasterizerDesc);
    }
}
void iMeshShadowCullModeSet(MD5MESH* mesh, unsigned long cullMode) {
    if (MeshRecord* m = MeshGet(mesh)) {
        m->shadowRasterizerDesc.CullMode = static_cast<D3D11_CULL_MODE>(cullMode);
        RebuildRasterizer(m->shadowRasterizerState, m->shadowRasterizerDesc);
    }
}
void iMeshBlendEnableSet(MD5MESH* mesh, bool enable) {
    if (MeshRecord* m = MeshGet(mesh)) {
        // The default description leaves IndependentBlendEnable at FALSE, where D3D11 reads only
        // target 0. All targets are still written alike, so that they stay equal.
        for (auto& rt : m->blendDesc.RenderTarget)
            rt.BlendEnable = enable ? 1 : 0;
        RebuildBlend(*m);
    }
}
// Sets the colour half of the blend equation only. The values are kept while blending is off and
// count again once iMeshBlendEnableSet turns it on.
void iMeshBlendModeSet(MD5MESH* mesh, unsigned long op, unsigned long source, unsigned long destination) {
    if (MeshRecord* m = MeshGet(mesh)) {
        for (auto& rt : m->blendDesc.RenderTarget) {
            rt.BlendOp = static_cast<D3D11_BLEND_OP>(op);
            rt.SrcBlend = static_cast<D3D11_BLEND>(source);
            rt.DestBlend = static_cast<D3D11_BLEND>(destination);
        }
        RebuildBlend(*m);
    }
}
// The alpha half of the equation. D3D11 does not accept the factors that end in _COLOR here, so
// the numbers for the colour half cannot always be reused.
void iMeshBlendAlphaModeSet(MD5MESH* mesh, unsigned long op, unsigned long source,
                            unsigned long destination) {
    if (MeshRecord* m = MeshGet(mesh)) {
        for (auto& rt : m->blendDesc.RenderTarget) {
            rt.BlendOpAlpha = static_cast<D3D11_BLEND_OP>(op);
            rt.SrcBlendAlpha = static_cast<D3D11_BLEND>(source);
            rt.DestBlendAlpha = static_cast<D3D11_BLEND>(destination);
        }
        RebuildBlend(*m);
    }
}
// 0 is D3D11_DEPTH_WRITE_MASK_ZERO and 1 is D3D11_DEPTH_WRITE_MASK_ALL. The depth test itself is
// not changed.
void MeshDepthWriteMaskSet(MD5MESH* mesh, int mask) {
    if (MeshRecord* m = MeshGet(mesh)) {
        m->depthStencilDesc.DepthWriteMask = static_cast<D3D11_DEPTH_WRITE_MASK>(mask);
        RebuildDepthStencil(*m);
    }
}
// Switches depth writes only: with false the mesh is still tested against the depth buffer but
// leaves no depth of its own.
void iMeshDepthSortEnable(MD5MESH* mesh, bool enable) {
    MeshDepthWriteMaskSet(mesh, enable ? 1 : 0);
}
// In D3D11 this also stops depth writes, whatever DepthWriteMask says.
void MeshDepthTestDisable(MD5MESH* mesh) {
    if (MeshRecord* m = MeshGet(mesh)) {
        m->depthStencilDesc.DepthEnable = FALSE;
        RebuildDepthStencil(*m);
    }
}

// Clip planes ----------------------------------------------------------------------------------------

namespace {
MeshInstanceState* ClipImposter(MD5MESH* handle, int i) {
    MeshRecord* m = MeshGet(handle);
    // Index i stands for instances[i + 1], so -1 is the first instance. With instanceCount 4 the
    // range is -1 to 2, and 3 gives null. A mesh with a single instance gives null even for -1.
    if (!m || m->instanceCount <= 1 || i < -1 || i + 1 >= m->instanceCount) return nullptr;
    return &m->instances[i + 1];
}
} // namespace

void iMeshClipPlaneEnable(MD5MESH* mesh, bool enable) {
    // The flag is held both per instance and per record; both are written together so that they
    // agree.
    ForMeshAndParts(mesh, [&](MeshRecord& m, MeshInstanceState& i) {
        i.clipPlaneEnabled = enable;
        m.clipPlaneEnabled = enable;
    });
}
void iMeshClipPlaneLocationSet(MD5MESH* mesh, D3DXVECTOR3* location) {
    if (!location) return;
    const D3DXVECTOR3 v = *location;
    ForMeshAndParts(mesh, [&](MeshRecord&, MeshInstanceState& i) { i.clipPlaneLocation = v; });
}
void iMeshClipPlaneOrientationSet(MD5MESH* mesh, D3DXQUATERNION* orientation) {
    if (!orientation) return;
    D3DXMATRIX r, inverse;
    D3DXMatrixRotationQuaternion(&r, orientation);
    // The inverse is what gets stored, and MeshInstanceClipPlanesCompute inverts it again to get
    // the rotation. If the matrix has no inverse, the rotation itself is stored.
    if (!D3DXMatrixInverse(&inverse, nullptr, &r)) inverse = r;
    ForMeshAndParts(mesh, [&](MeshRecord&, MeshInstanceState& i) { i.clipPlaneOrientation = inverse; });
}
// Changes a single instance; the other instances and the sub-parts keep their planes. A bad index
// or a null location changes nothing.
void iMeshImposterClipPlaneLocationSet(MD5MESH* mesh, int i, D3DXVECTOR3* location) {
    if (MeshInstanceState* inst = ClipImposter(mesh, i); inst && location)
        inst->clipPlaneLocation = *location;
}
void iMeshImposterClipPlaneOrientationSet(MD5MESH* mesh, int i, D3DXQUATERNION* orientation) {
    if (MeshInstanceState* inst = ClipImposter(mesh, i); inst && orientation)
        iQuaternionToRotationMatrix(&inst->clipPlaneOrientation, orientation);
}

namespace {
// Turns the local Z axis, or its opposite for normalZ -1, by the rotation and lays the plane
// through the point. Point (0, 0, 5) without rotation gives (0, 0, 1, -5), so a position at z = 7
// measures +2; with normalZ -1 it measures -2.
D3DXPLANE PlaneFrom(const D3DXVECTOR3& point, const D3DXMATRIX& rotation, float normalZ) {
    const D3DXVECTOR3 n(0, 0, normalZ);
    D3DXVECTOR3 normal;
    D3DXVec3TransformNormal(&normal, &n, &rotation);
    D3DXPLANE plane;
    D3DXPlaneFromPointNormal(&plane, &point, &normal);
    return plane;
}
// Overwrites only the computed plane. Each instance keeps its own location and orientation, from
// which MeshInstanceClipPlanesCompute can make its plane again.
void AllInstances(MeshRecord& m, const D3DXPLANE& plane) {
    for (MeshInstanceState& inst : m.instances)
        inst.clipPlane = plane;
}
} // namespace

void MeshInstanceClipPlanesCompute(int mesh, bool mirrorPass, bool glassPass, int) {
    MeshRecord* m = MeshGet(mesh);
    if (!m) return;
    // The mirror and glass passes take their planes from MeshInstanceMirrorClipPlanesCompute and
    // MeshInstanceGlassClipPlanesCompute (the reflection module gives them the mirror or glass);
    // every other pass uses each instance's own plane.
    (void)mirrorPass;
    (void)glassPass;
    for (MeshInstanceState& inst : m->instances) {
        D3DXMATRIX rotation;
        // Undoes the inverse stored by iMeshClipPlaneOrientationSet. A matrix that cannot be
        // inverted gives a plane facing along world +Z.
        if (!D3DXMatrixInverse(&rotation, nullptr, &inst.clipPlaneOrientation)) D3DXMatrixIdentity(&rotation);
        inst.clipPlane = PlaneFrom(inst.clipPlaneLocation, rotation, 1.0f);
    }
}

void MeshInstanceMirrorClipPlanesCompute(int mesh, const D3DXVECTOR3& mirrorLocation,
                                         const D3DXQUATERNION& mirrorOrientation, const D3DXVECTOR3& viewer) {
    MeshRecord* m = MeshGet(mesh);
    if (!m) return;
    D3DXMATRIX rotation;
    D3DXMatrixRotationQuaternion(&rotation, &mirrorOrientation);
    const D3DXVECTOR3 back(0, 0, -0.01f);
    D3DXVECTOR3 offset;
    D3DXVec3TransformCoord(&offset, &back, &rotation);
    // The plane lies 0.01 from the mirror along its local -Z, on whichever side the viewer is.
    const D3DXVECTOR3 point = mirrorLocation + offset;
    const D3DXPLANE facing = PlaneFrom(point, rotation, 1.0f);
    // The normal is chosen so that the viewer measures negative or 0. For an unturned mirror at
    // the origin and a viewer at z = -5, the facing plane gives -4.99 and normalZ stays 1; at z =
    // 5 it gives 5.01, so the normal is turned round and the viewer measures -5.01.
    AllInstances(*m, PlaneFrom(point, rotation, D3DXPlaneDotCoord(&facing, &viewer) < 0 ? 1.0f : -1.0f));
}

float MeshInstanceGlassClipPlanesCompute(int mesh, const D3DXVECTOR3& cameraLocation,
                                         const D3DXQUATERNION& cameraOrientation) {
    MeshRecord* m = MeshGet(mesh);
    if (!m) return 1.0f;
    MeshRecord* g = MeshGet(m->planarGlassRefractionTarget);
    // Without a live target that has an instance, the planes stay as they are and the result is
    // the neutral 1. Only the target's first instance is used.
    if (!g || g->instances.empty()) return 1.0f;
    const MeshInstanceState& glass = g->instances[0];
    D3DXMATRIX rotation;
    D3DXVECTOR3 point;
    if (g->flatPlane) {
        D3DXMatrixRotationQuaternion(&rotation, &glass.orientation);
        point = glass.location;
    } else {
        // Upright, facing the camera, through the glass at the camera's height.
        const D3DXVECTOR3 upAxis(0, 1, 0);
        D3DXVECTOR3 up;
        iVectorRotate(&up, &upAxis, &cameraOrientation);
        // Taking the camera's height keeps the line of sight to the point level: glass at (2, 1,
        // 8) and camera at (0, 3, 0) give (2, 3, 8).
        point = {glass.location.x, cameraLocation.y, glass.location.z};
        D3DXQUATERNION q;
        iQuaternionLookAt(&q, &cameraLocation, &point, &up);
        D3DXMatrixRotationQuaternion(&rotation, &q);
    }
    const D3DXPLANE facing = PlaneFrom(point, rotation, 1.0f);
    // The side is decided on the unshifted plane, so the shift below cannot change the sign for a
    // camera close to the glass.
    const bool behind = D3DXPlaneDotCoord(&facing, &cameraLocation) < 0;
    if (g->flatPlane) {
        // The shift along the glass's local Z takes the sign of the camera's side: -0.05 for a
        // camera on the negative side, otherwise 0.05.
        const D3DXVECTOR3 shift(0, 0, behind ? -0.05f : 0.05f);
        point = iVectorLocationOffset(&glass.location, &glass.orientation, &shift);
    }
    AllInstances(*m, PlaneFrom(point, rotation, behind ? 1.0f : -1.0f));
    // The result tells the caller which side the camera is on: above 1 for the negative side of
    // the plane, below 1 for the other.
    return behind ? 1.025f : 0.975f;
}
