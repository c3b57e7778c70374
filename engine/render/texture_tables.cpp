// Stand-in for the 2D, cube and 3D texture tables. Replaced in place by the scene renderer's work.
#include "core/object_table.h"
#include "core/settings.h"
#include "render/services.h"

namespace {
struct TextureRecord : ke2::TableSlot {};
ke2::ObjectTable<TextureRecord> gTexture2DTable("Max Textures Created!");
ke2::ObjectTable<TextureRecord> gTextureCubeTable("Max TextureCube Cubes Created!");
ke2::ObjectTable<TextureRecord> gTexture3DTable("Max Textures Created!");
} // namespace

void Texture2DTableAllocate() {
    gTexture2DTable.Allocate(gObjectLimits.Texture2D);
}
void Texture2DTableRelease() {
    gTexture2DTable.Release();
}
void TextureCubeTableAllocate() {
    gTextureCubeTable.Allocate(gObjectLimits.TextureCube);
}
void TextureCubeTableRelease() {
    gTextureCubeTable.Release();
}
void Texture3DTableAllocate() {
    gTexture3DTable.Allocate(gObjectLimits.Texture3D);
}
void Texture3DTableRelease() {
    gTexture3DTable.Release();
}
