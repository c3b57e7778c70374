// What the frame calls of the particles and trails module.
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
// Sets gParticleLogicStep: a logic frame ended since the particles last drew.
void ParticleGroupsUpdate();
extern bool gParticleLogicStep;
// Runs and draws the camera's particle systems into the targets bound for them.
void ParticlesCameraRender(int camera);
