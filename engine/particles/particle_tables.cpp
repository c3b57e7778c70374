// Stand-in for the particle, group and trail tables: empty tables of the configured sizes. Replaced
// in place by the particles module's work.
#include "core/object_table.h"
#include "core/settings.h"
#include "particles/services.h"

namespace {
// Keeps one object table for particles, one for trails and five for groups, with a pair of
// functions to allocate and release each. The particle and trail tables take their size from
// gObjectLimits when they are allocated, so those settings must be final by then, while the group
// tables share one fixed size.
constexpr int kParticleGroupTableSize = 100;
struct ParticleRecord : ke2::TableSlot {};
struct TrailRecord : ke2::TableSlot {};
ke2::ObjectTable<ParticleRecord> gParticleTable("Max Particles Created!");
// These are built with a null message where the particle and trail tables carry a text about their
// limit.
ke2::ObjectTable<ParticleRecord> gParticleCSGTable(nullptr), gParticleCTGTable(nullptr),
    gParticleFOPGTable(nullptr), gParticleFOLGTable(nullptr), gParticleAASGTable(nullptr);
ke2::ObjectTable<TrailRecord> gTrailTable("Max Trails Created!");
} // namespace

void ParticlePipelinesLoad() {}
void TrailTableAllocate() {
    gTrailTable.Allocate(gObjectLimits.Trail);
}
void ParticleTableAllocate() {
    gParticleTable.Allocate(gObjectLimits.Particle);
}
void ParticleCSGTableAllocate() {
    gParticleCSGTable.Allocate(kParticleGroupTableSize);
}
void ParticleCTGTableAllocate() {
    gParticleCTGTable.Allocate(kParticleGroupTableSize);
}
void ParticleFOPGTableAllocate() {
    gParticleFOPGTable.Allocate(kParticleGroupTableSize);
}
void ParticleFOLGTableAllocate() {
    gParticleFOLGTable.Allocate(kParticleGroupTableSize);
}
void ParticleAASGTableAllocate() {
    gParticleAASGTable.Allocate(kParticleGroupTableSize);
}
void ParticleTableRelease() {
    gParticleTable.Release();
}
void ParticleCSGTableRelease() {
    gParticleCSGTable.Release();
}
void ParticleCTGTableRelease() {
    gParticleCTGTable.Release();
}
void ParticleFOPGTableRelease() {
    gParticleFOPGTable.Release();
}
void ParticleFOLGTableRelease() {
    gParticleFOLGTable.Release();
}
void ParticleAASGTableRelease() {
    gParticleAASGTable.Release();
}
void TrailTableRelease() {
    gTrailTable.Release();
}
void TrailsUpdate() {}
bool gParticleLogicStep = false;
void ParticleGroupsUpdate() {
    // The flag is only raised here, so several logic frames between two draws leave the same true
    // as one does.
    gParticleLogicStep = true;
}
void ParticlesCameraRender(int) {}
