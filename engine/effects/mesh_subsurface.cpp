// Sub-surface objects: meshes loaded or copied by the ordinary loaders, flagged for the thickness
// pass, optionally given a thickness texture, and given the emissive material. The first one makes
// the engine's thickness map.
#include "core/zip.h"
#include "effects/subsurface_thickness_map.h"
#include "ke2_materials.h"
#include "mesh/mesh_record.h"
#include "mesh/scene_queries.h"

namespace {

// Turns freshly loaded or copied meshes into sub-surface objects. Each public function gets its
// mesh from an ordinary loader and hands the result to SubSurfaceObjectMake, which sets the flag,
// texture and material and returns the same handle. TextureRule says whether the texture handle is
// checked before it is stored: the plain path loaders take it as it comes, while the copy and
// archive variants demand a live one.
enum class TextureRule { Unchecked, LiveOnly };

MD5MESH* SubSurfaceObjectMake(MD5MESH* mesh, TEXTURE2D* texture, TextureRule rule) {
    MeshRecord* m = MeshGet(mesh);
    // A failed load arrives here as a mesh with no record and goes back unchanged, before a
    // thickness map is made for it.
    if (!m) return mesh;
    m->subSurfaceObject = 1;
    // A null texture keeps what the mesh had.
    if (texture) {
        const intptr_t t = reinterpret_cast<intptr_t>(texture);
        // Under LiveOnly a dead handle is stored as 0, which replaces any texture the mesh had
        // before.
        m->subSurfaceTexture = rule == TextureRule::Unchecked || Texture2DSlotLive(t) ? t : 0;
    }
    iMeshShaderEmissiveSet(mesh, true);
    SubSurfaceThicknessMapCreate();
    return mesh;
}

} // namespace

MD5MESH* iMeshSubSurfaceObjectCreate(char* path, TEXTURE2D* texture, float smoothing) {
    return SubSurfaceObjectMake(iMeshCreate(path, smoothing), texture, TextureRule::Unchecked);
}

MD5MESH* iMeshSubSurfaceObjectFromMeshCreate(MD5MESH* mesh, TEXTURE2D* texture) {
    // The flag and texture go on the copy, not on the mesh passed in.
    return SubSurfaceObjectMake(iMeshFromMeshCreate(mesh), texture, TextureRule::LiveOnly);
}

MD5MESH* iMeshSubSurfaceObjectFromZipCreate(char* archivePath, char* itemName, char* extension,
                                            char* password, bool deleteExtracted, TEXTURE2D* texture,
                                            float smoothing) {
    return ke2::ZipExtractAndLoad(
        archivePath, itemName, extension, password, deleteExtracted, [texture, smoothing](char* file) {
            // Both loading and flagging run inside the callback, on the path of the extracted file
            // it is given.
            return SubSurfaceObjectMake(iMeshCreate(file, smoothing), texture, TextureRule::LiveOnly);
        });
}

MD5MESH* iMeshSubSurfaceObjectFromBinaryCreate(char* path, TEXTURE2D* texture) {
    return SubSurfaceObjectMake(iMeshFromBinaryCreate(path), texture, TextureRule::Unchecked);
}

MD5MESH* iMeshSubSurfaceObjectFromBinaryFromZipCreate(char* archivePath, char* itemName, char* extension,
                                                      char* password, bool deleteExtracted,
                                                      TEXTURE2D* texture) {
    return ke2::ZipExtractAndLoad(
        archivePath, itemName, extension, password, deleteExtracted, [texture](char* file) {
            return SubSurfaceObjectMake(iMeshFromBinaryCreate(file), texture, TextureRule::LiveOnly);
        });
}
