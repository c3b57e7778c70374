// What the engine core calls of the particles and trails module.
#pragma once

void ParticlePipelinesLoad();
void TrailTableAllocate();
void ParticleTableAllocate();
void ParticleCSGTableAllocate();
void ParticleCTGTableAllocate();
void ParticleFOPGTableAllocate();
void ParticleFOLGTableAllocate();
void ParticleAASGTableAllocate();
void ParticleTableRelease();
void ParticleCSGTableRelease();
void ParticleCTGTableRelease();
void ParticleFOPGTableRelease();
void ParticleFOLGTableRelease();
void ParticleAASGTableRelease();
void TrailTableRelease();
void TrailsUpdate();
void ParticleGroupsUpdate();
