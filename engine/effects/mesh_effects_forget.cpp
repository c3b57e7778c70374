// What a destroyed mesh leaves of the reflection effects: its glass receiver entry, refraction map and
// places in other glass meshes' caster lists, then its own planar target and cube map. A sub-part
// that shares its parent's cube map leaves the map to the parent.
#include "effects/reflection_targets.h"
#include "core/render_views.h"
#include "effects/services.h"
#include "ke2_shadows.h"
#include "mesh/mesh_record.h"

void MeshGlassAndFluidForget(int mesh) {
    MeshRecord* m = MeshGet(mesh);
    if (!m) return;
    PlanarGlassReceiverRemove(mesh);
    m->planarGlassReceiver = 0;
    RenderViewRelease(&m->planarGlassView);
    FluidSeedMapCastersForget(mesh);
    for (int glass : std::vector<int32_t>(gPlanarGlassReceivers))
        iMeshPlanarGlassRefractionMapCasterRemove(MeshHandle(mesh), MeshHandle(glass), false);
}

void MeshMirrorsCubeMapsAndProjectionsForget(int mesh) {
    MeshRecord* m = MeshGet(mesh);
    if (!m) return;
    RenderTexture2DRelease(&m->planarMirrorTarget);
    MeshOwnCubeMapRelease(mesh);
    iTextureProjectionMeshRecieverRemove(MeshHandle(mesh));
}
