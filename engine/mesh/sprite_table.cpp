// Stand-in for the sprite table. Replaced in place by the mesh module's work.
#include "core/object_table.h"
#include "core/settings.h"
#include "mesh/services.h"

namespace {
struct SpriteRecord : ke2::TableSlot {};
ke2::ObjectTable<SpriteRecord> gSpriteTable("Max Sprites Created!");
} // namespace

void SpriteTableAllocate() {
    gSpriteTable.Allocate(gObjectLimits.Sprite);
}
void SpriteTableFree() {
    gSpriteTable.Release();
}
void SpritesUpdate() {}
void SpritesRender(int) {}
