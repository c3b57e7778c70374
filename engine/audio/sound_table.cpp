// Stand-in for the sound and sound-bank tables: empty tables of the configured sizes. Replaced in
// place by the sound module's work.
#include "audio/services.h"
#include "core/object_table.h"
#include "core/settings.h"

namespace {
struct SoundRecord : ke2::TableSlot {};
struct SoundBankRecord : ke2::TableSlot {};
ke2::ObjectTable<SoundRecord> gSoundTable("Max Sounds Created!");
ke2::ObjectTable<SoundBankRecord> gSoundBankTable("Max Sound Banks Created!");
} // namespace

void SoundTableAllocate() {
    gSoundTable.Allocate(gObjectLimits.Sound);
}
void SoundBankTableAllocate() {
    gSoundBankTable.Allocate(gObjectLimits.SoundBank);
}
void SoundBankTableRelease() {
    gSoundBankTable.Release();
}
void SoundTableRelease() {
    gSoundTable.Release();
}
void SoundEmittersUpdate() {}
void SoundBankEmittersUpdate() {}
void SoundBuffersFree() {}
