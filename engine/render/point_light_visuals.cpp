// Point-light visuals: one indicator mesh with an instance per point light, placed at its light,
// turned towards the camera of each pass and tinted with the light's colour.
#include "render/point_light_visuals.h"

#include "d3dx/d3dx_math.h"
#include "ke2_lights.h"
#include "ke2_maths.h"
#include "ke2_mesh.h"
#include "mesh/mesh_notice.h"
#include "mesh/mesh_record.h"
#include "render/camera_record.h"
#include "render/lights.h"
#include "render/services.h"
#include "render/mesh_draw.h"
#include "render/texture_lists.h"
#include "render/texture_tables.h"

#include <cstdio>

// Keeps one indicator mesh for the whole point-light table: light 0 uses the mesh itself and light
// n uses imposter n - 1. Showing builds the mesh and its imposters, placing moves, turns and tints
// them for one camera and then draws them, and hiding destroys the mesh. The imposter count is
// taken from the table when shown, so a table that changes size needs a hide and a new show.
bool gPointLightVisualShown = false;
MD5MESH* gPointLightVisualMesh = nullptr;

void iPointLightVisualShow() {
    if (gPointLightVisualShown) return;
    char path[] = "_res\\default\\debug_visuals\\pointlight\\pointlight.bin";
    gPointLightVisualMesh = iMeshFromBinaryCreate(path);
    MeshRecord* m = MeshGet(gPointLightVisualMesh);
    if (m) m->topology[0] = 4; // triangle list
    D3DXVECTOR3 half(0.5f, 0.5f, 0.5f);
    iMeshScaleSet(gPointLightVisualMesh, &half, false);
    iMeshShow(gPointLightVisualMesh, false);
    MeshNoticeSend(MeshNotice::PointLightVisualBuilt, MeshSlot(gPointLightVisualMesh));
    const int lights = static_cast<int>(gPointLightTable.size());
    // The mesh itself stands for the first light, so five lights need four imposters and one light
    // needs none.
    if (lights > 1) iMeshImpostersCreate(gPointLightVisualMesh, lights - 1);
    if ((m = MeshGet(gPointLightVisualMesh))) {
        m->isPointLightVisual = 1;
        m->name = "PointLight_DebugVisual";
    }
    // Set even when the file or a mesh slot was missing: a hide comes before the next try.
    gPointLightVisualShown = true;
}

// The shown flag can be set while the mesh is null, after a failed load, so the pointer is tested
// separately.
void iPointLightVisualHide() {
    if (!gPointLightVisualShown) return;
    if (gPointLightVisualMesh) iMeshDestroy(gPointLightVisualMesh);
    gPointLightVisualMesh = nullptr;
    gPointLightVisualShown = false;
}

intptr_t PointLightVisualTexture() {
    return reinterpret_cast<intptr_t>(gDefaultTextures.pointLightDiffuse);
}

// Runs once for each camera pass, since the orientations depend on that camera's location.
void PointLightVisualsPlace(int camera) {
    if (!gPointLightVisualShown || gPointLightTable.empty()) return;
    const CameraRecord* c = CameraSlot(camera);
    if (!c) return;
    MD5MESH* mesh = gPointLightVisualMesh;
    const D3DXVECTOR3 eye = c->location, up(0, 1, 0);
    const auto at = [](const PointLightRecord& l) {
        return D3DXVECTOR3(l.location.x, l.location.y, l.location.z);
    };
    const auto rgb = [](const PointLightRecord& l) { return D3DXVECTOR3(l.color.x, l.color.y, l.color.z); };

    const PointLightRecord& first = gPointLightTable[0];
    D3DXVECTOR3 p = at(first), colour = rgb(first);
    D3DXQUATERNION q;
    iQuaternionLookAt(&q, &p, &eye, &up);
    iMeshOrientationSet(mesh, &q, false);
    iMeshLocationSet(mesh, &p, false);
    iMeshColorSet(mesh, &colour, false);
    // Writing the test as i + 1 avoids unsigned wrap-around. With three lights, i takes 0 and 1,
    // pairing lights 1 and 2 with imposters 0 and 1.
    for (size_t i = 0; i + 1 < gPointLightTable.size(); ++i) {
        const PointLightRecord& l = gPointLightTable[i + 1];
        p = at(l);
        colour = rgb(l);
        D3DXMATRIX view;
        D3DXMatrixLookAtLH(&view, &p, &eye, &up);
        D3DXQUATERNION r;
        D3DXQuaternionRotationMatrix(&r, &view);
        // A look-at matrix rotates world space into the viewer's space; its inverse is the
        // orientation that points the imposter's +Z axis at the camera.
        D3DXQuaternionInverse(&q, &r);
        const int imposter = static_cast<int>(i);
        iMeshImposterOrientationSet(mesh, imposter, &q, false);
        iMeshImposterLocationSet(mesh, imposter, &p, false);
        iMeshImposterColorSet(mesh, imposter, &colour, false);
    }
    // The list is emptied first because the append below runs on every call and would otherwise
    // keep adding entries.
    MeshTextureListsClear(MeshSlot(mesh), true);
    MeshTexture2DAppend(mesh, PointLightVisualTexture(), false);
    // Drawn at once, before a call for another camera overwrites these orientations.
    DebugVisualMeshesRender(camera);
}
