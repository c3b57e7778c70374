// Stand-in for the tweak-bar table and library. Replaced in place by the tweak-bar work.
#include "core/core_services.h"
#include "core/object_table.h"
#include "core/settings.h"

namespace {
struct AntTweakBarRecord : ke2::TableSlot {};
ke2::ObjectTable<AntTweakBarRecord> gAntTweakBarTable("AntTweakBar not created.\nMax limit reached");
} // namespace

void AntTweakBarTableAllocate() {
    gAntTweakBarTable.Allocate(gObjectLimits.AntTweakBar);
}
void AntTweakBarTableRelease() {
    gAntTweakBarTable.Release();
}
void AntTweakBarsSave() {}
void AntTweakBarsRebuild() {}
void AntTweakBarFrameCountersReset() {}
void TweakBarLibraryStart() {}
void TweakBarLibraryStop() {}
void TweakBarsDraw() {}
bool TweakBarEventHandle(HWND, UINT, WPARAM, LPARAM) {
    return false;
}
