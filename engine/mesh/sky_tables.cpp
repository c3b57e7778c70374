// Stand-in for the sky box and sky dome tables. Replaced in place by the mesh module's work.
#include "core/object_table.h"
#include "core/settings.h"
#include "mesh/services.h"

namespace {
struct SkyRecord : ke2::TableSlot {};
ke2::ObjectTable<SkyRecord> gSkyBoxTable("Max SkyBoxes Created!");
ke2::ObjectTable<SkyRecord> gSkyDomeTable("Max SkyDomees Created!");
} // namespace

void SkyBoxTableAllocate() {
    gSkyBoxTable.Allocate(gObjectLimits.SkyBox);
}
void SkyDomeTableAllocate() {
    gSkyDomeTable.Allocate(gObjectLimits.SkyDome);
}
void SkyDomeTableFree() {
    gSkyDomeTable.Release();
}
void SkyBoxTableFree() {
    gSkyBoxTable.Release();
}
void SkyBoxesUpdate() {}
void SkyDomesUpdate() {}
void SkyBoxesRender(int, const D3DXVECTOR3*, float) {}
void SkyDomesRender(int, const D3DXVECTOR3*, float) {}
