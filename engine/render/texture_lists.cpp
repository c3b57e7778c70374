// The mesh texture lists' clear and appends.
//
// Appends are kept while rendering is off or a screen wipe is pending: material textures are set
// once at load, often before the first camera exists, and dropping them would lose them for good.
#include "render/texture_lists.h"

#include "mesh/mesh_record.h"

namespace {
void Append(MD5MESH* handle, int list, intptr_t value, bool subParts) {
    if (!value) return;
    MeshWithParts(handle, subParts, [list, value](MeshRecord& m, MeshInstanceState&) {
        MeshTextureList& l = m.textureLists[list - 1];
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
