// The mesh texture lists' clear and appends.
//
// Appends are kept while rendering is off or a screen wipe is pending: material textures are set
// once at load, often before the first camera exists, and dropping them would lose them for good.
#include "render/texture_lists.h"

#include "mesh/mesh_record.h"

#include <algorithm>

namespace {
// List numbers count from 1, so list 22 (kPixelTexture2DList) lives at textureLists[21]. A zero
// value is dropped before any mesh is touched, so no list ever gains an empty entry here.
void Append(MD5MESH* handle, int list, intptr_t value, bool subParts) {
    if (!value) return;
    MeshWithParts(handle, subParts, [list, value](MeshRecord& m, MeshInstanceState&) {
        MeshTextureList& l = m.textureLists[list - 1];
        // The first append to a list marked invalid starts it from empty and marks it valid; later
        // ones add behind it, so the call order becomes the binding order.
        if (!l.valid) {
            l.textures.clear();
            l.valid = 1;
        }
        l.textures.push_back(value);
    });
}
} // namespace

void MeshTextureListsClear(int mesh, bool subParts) {
    MeshWithParts(MeshHandle(mesh), subParts, [](MeshRecord& m, MeshInstanceState&) {
        for (MeshTextureList& l : m.textureLists)
            if (l.valid) {
                l.valid = 0;
                l.textures.clear(); // the capacity stays
            }
    });
}

void MeshTexture2DAppend(MD5MESH* mesh, intptr_t texture, bool subParts) {
    Append(mesh, kPixelTexture2DList, texture, subParts);
}
void MeshSpriteTextureAppend(MD5MESH* mesh, intptr_t texture, bool subParts) {
    Append(mesh, kPixelSecondTextureList, texture, subParts);
}
void MeshTextureCubeAppend(MD5MESH* mesh, intptr_t texture, bool subParts) {
    Append(mesh, kPixelTextureCubeList, texture, subParts);
}
void MeshRenderTexture2DAppend(MD5MESH* mesh, intptr_t slot, bool subParts) {
    Append(mesh, kPixelRenderTexture2DList, slot, subParts);
}
void MeshCubicEnvironmentMapAppend(MD5MESH* mesh, intptr_t slot, bool subParts) {
    Append(mesh, kPixelCubicEnvironmentMapList, slot, subParts);
}
void MeshDisplacementTextureAppend(MD5MESH* mesh, intptr_t texture, bool subParts) {
    Append(mesh, kDomainTexture2DList, texture, subParts);
}

// The two render-target kinds return early: their lists are never searched here.
void MeshTexturesForget(DrawTextureKind kind, intptr_t texture) {
    if (!texture || kind == DrawTextureKind::RenderTexture2D || kind == DrawTextureKind::CubicEnvironmentMap)
        return;
    static const int k2D[] = {kDomainTexture2DList, kGeometryTexture2DList, kPixelTexture2DList,
                              kPixelSecondTextureList};
    static const int kCube[] = {kGeometryTextureCubeList, kPixelTextureCubeList};
    static const int k3D[] = {kGeometryTexture3DList, kPixelTexture3DList};
    const int* lists = kind == DrawTextureKind::Texture2D     ? k2D
                       : kind == DrawTextureKind::TextureCube ? kCube
                                                              : k3D;
    // The pointer chosen above no longer carries the array's length, so this count must follow any
    // change to the arrays: four lists for 2D, two for cube and volume.
    const int count = kind == DrawTextureKind::Texture2D ? 4 : 2;
    const auto forget = [texture](intptr_t& field) {
        if (field == texture) field = 0;
    };
    // Slot 0 is skipped, and both bounds are tested so that the walk stays within the table
    // whatever the high-water mark says.
    for (int slot = 1; slot < gMeshTable.HighWater() && slot < gMeshTable.Limit(); ++slot) {
        MeshRecord& m = gMeshTable.Slot(slot);
        if (!m.inUse) continue;
        for (int i = 0; i < count; ++i) {
            std::vector<intptr_t>& l = m.textureLists[lists[i] - 1].textures;
            // Every copy goes and the rest keep their order: forgetting 5 in {5, 7, 5, 9} leaves
            // {7, 9}. Later textures therefore move up, and the list stays valid even when it ends
            // up empty.
            l.erase(std::remove(l.begin(), l.end(), texture), l.end());
        }
        // Besides the lists, a mesh has three single 2D fields and one cube field to reset; volume
        // textures have no such field here.
        if (kind == DrawTextureKind::Texture2D) {
            forget(m.subSurfaceTexture);
            forget(m.shadowAlphaTexture);
            forget(m.hbaoMaskTexture);
        } else if (kind == DrawTextureKind::TextureCube) {
            forget(m.materialTextureCube);
        }
    }
}
