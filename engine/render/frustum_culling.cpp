// Frustum planes, the sphere test and the automatic box culling of mesh instances per camera pass.
//
// A box is culled only when all its corners lie outside the same plane. Judging it corner by corner
// (culled when no corner is inside all six planes) drops a floor that surrounds the camera, or a
// long box crossing the view, although they cover it.
#include "render/frustum_culling.h"

#include "d3dx/d3dx_math.h"
#include <algorithm>
#include "ke2_camera.h"
#include "mesh/mesh_record.h"
#include "render/camera_record.h"
#include "render/services.h"

namespace {
float Distance(const D3DXPLANE& p, const D3DXVECTOR3& v) {
    return p.a * v.x + p.b * v.y + p.c * v.z + p.d;
}

bool SphereInside(const D3DXPLANE planes[6], const D3DXVECTOR3& centre, float radius) {
    for (int k = 0; k < 6; ++k)
        if (Distance(planes[k], centre) + radius < 0) return false;
    return true;
}

bool Cullable(const MeshRecord& m) {
    return !m.isSprite && !m.isBoundingBoxMesh && !m.isSkyBoxMesh && !m.isSkyDomeMesh && !m.subSurfaceObject;
}

void Cull(int camera, bool keepForQueries) {
    const CameraRecord* c = CameraSlot(camera);
    if (!c) return;
    for (int slot = 1; slot < gMeshTable.HighWater() && slot < gMeshTable.Limit(); ++slot) {
        MeshRecord* m = gMeshTable.Get(slot);
        if (!m || !Cullable(*m)) continue;
        const MeshRecord* box = gMeshTable.Get(m->boundingBoxMesh);
        if (!box || box->instances.empty()) continue;
        const size_t n = std::min(box->instances.size(), m->instances.size());
        for (size_t i = 0; i < n; ++i) {
            MeshInstanceState& inst = m->instances[i];
            if (!inst.aabbAutoCull) continue;
            if (BoxOutsideFrustum(c->frustumPlanes, box->instances[i].aabbCorners, inst.aabbCullMargin) &&
                !inst.culled) {
                inst.culled = 1;
                if (m->shownInstanceCount >= 1 && inst.shown) --m->shownInstanceCount;
            }
            if (keepForQueries) inst.culledQuery = inst.culled;
        }
    }
}
} // namespace

void FrustumPlanesFromMatrix(const D3DXMATRIX& m, D3DXPLANE p[6]) {
    p[0] = {m._11 + m._14, m._21 + m._24, m._31 + m._34, m._41 + m._44};
    p[1] = {m._14 - m._11, m._24 - m._21, m._34 - m._31, m._44 - m._41};
    p[2] = {m._14 - m._12, m._24 - m._22, m._34 - m._32, m._44 - m._42};
    p[3] = {m._12 + m._14, m._22 + m._24, m._32 + m._34, m._42 + m._44};
    p[4] = {m._13, m._23, m._33, m._43};
    p[5] = {m._14 - m._13, m._24 - m._23, m._34 - m._33, m._44 - m._43};
    for (int k = 0; k < 6; ++k)
        D3DXPlaneNormalize(&p[k], &p[k]);
}

void CameraFrustumPlanesUpdate(const D3DXMATRIX* vp, int camera) {
    CameraRecord* c = CameraSlot(camera);
    if (!c || !vp) return;
    FrustumPlanesFromMatrix(*vp, c->frustumPlanes);
}

bool SphereFrustumTest(const D3DXVECTOR3* centre, int camera, float radius) {
    const CameraRecord* c = CameraSlot(camera);
    return c && centre && SphereInside(c->frustumPlanes, *centre, radius);
}

bool BoxOutsideFrustum(const D3DXPLANE planes[6], const D3DXVECTOR3 corners[8], float margin) {
    for (int k = 0; k < 6; ++k) {
        bool allOutside = true;
        for (int j = 0; j < 8 && allOutside; ++j)
            allOutside = Distance(planes[k], corners[j]) + margin < 0;
        if (allOutside) return true;
    }
    return false;
}

// A handle outside the camera table is outside every frustum; the null handle names slot 0.
bool iCameraFrustumCheck(CAMERA* camera, D3DXVECTOR3* centre, float radius) {
    const intptr_t slot = reinterpret_cast<intptr_t>(camera);
    if (slot < 0 || slot >= gCameraTable.Limit()) return false;
    return SphereFrustumTest(centre, static_cast<int>(slot), radius);
}

void MeshInstancesFrustumCull(int camera) {
    Cull(camera, false);
}

void CameraMeshesFrustumCull(int camera) {
    Cull(camera, true);
}

void MeshInstancesCullReset() {
    for (int slot = 1; slot < gMeshTable.HighWater() && slot < gMeshTable.Limit(); ++slot) {
        MeshRecord* m = gMeshTable.Get(slot);
        if (!m || m->isSprite || m->isSkyBoxMesh || m->isSkyDomeMesh) continue;
        for (MeshInstanceState& inst : m->instances) {
            if (!inst.culled) continue;
            inst.culled = 0;
            if (m->shownInstanceCount < m->instanceCount && inst.shown) ++m->shownInstanceCount;
        }
    }
}
