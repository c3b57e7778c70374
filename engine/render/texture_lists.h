// A mesh's texture lists: ordered handles per shader stage and kind that the stage binds give to
// consecutive shader-resource slots. Material, sky, sprite and visual updates rebuild them by a
// clear and appends.
#pragma once
#include <cstdint>

#include "render/draw.h"

struct MD5MESH;

// List numbers (1-based) of the lists the engine fills or binds.
enum MeshTextureListIndex {
    kDomainTexture2DList = 11,
    kGeometryTexture2DList = 17,
    kGeometryTextureCubeList = 18,
    kGeometryTexture3DList = 19,
    kGeometryRenderTexture2DList = 20,
    kGeometryCubicEnvironmentMapList = 21,
    kPixelTexture2DList = 22,
    kPixelSecondTextureList = 23, // not bound: only suppresses the default texture
    kPixelTextureCubeList = 24,
    kPixelTexture3DList = 25,
    kPixelRenderTexture2DList = 26,
    kPixelCubicEnvironmentMapList = 27,
};

// Empties all lists (the arrays stay); with subParts, those of a main mesh's sub-parts too.
void MeshTextureListsClear(int mesh, bool subParts);
// Each appends a handle (or a table slot) at the end of its list; nothing for a null value or a
// dead mesh. With subParts, a main mesh's sub-parts get it too.
void MeshTexture2DAppend(MD5MESH* mesh, intptr_t texture, bool subParts);
void MeshSpriteTextureAppend(MD5MESH* mesh, intptr_t texture, bool subParts);
void MeshTextureCubeAppend(MD5MESH* mesh, intptr_t texture, bool subParts);
void MeshRenderTexture2DAppend(MD5MESH* mesh, intptr_t slot, bool subParts);
void MeshCubicEnvironmentMapAppend(MD5MESH* mesh, intptr_t slot, bool subParts);
// The domain stage's list, which the tessellated displacement updates add to.
void MeshDisplacementTextureAppend(MD5MESH* mesh, intptr_t texture, bool subParts);

// A destroyed texture leaves every mesh: its handle out of the lists of its kind (2D, cube or volume)
// and out of the mesh's own fields of that kind, so that a texture which later takes the same slot is
// not drawn by a mesh that held the old one.
void MeshTexturesForget(DrawTextureKind kind, intptr_t texture);
