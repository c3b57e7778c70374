// Stand-in for the text factories, the font table and the screen prints. Replaced in place by the
// fonts and screen text work.
#include "core/core_services.h"
#include "core/object_table.h"
#include "core/settings.h"

namespace {
struct FontRecord : ke2::TableSlot {};
ke2::ObjectTable<FontRecord> gFontTable("Max Font Created!");
} // namespace

void FontFactoriesCreate() {}
void FontFactoriesRelease() {}
void FontTableAllocate() {
    gFontTable.Allocate(gObjectLimits.Font);
}
void FontTableRelease() {
    gFontTable.Release();
}
void FontPrintsRender(int) {}
void iPrintsHide() {}
