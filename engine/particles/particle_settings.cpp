// Particle system settings: each setter writes one field of the record, its compute constants or
// its draw constants; the render mode rebuilds the blend and depth-stencil states.
#include "core/settings.h"
#include "d3dx/d3dx_math.h"
#include "ke2_maths.h"
#include "particles/particle_records.h"

namespace {
// Setters that find a system by its handle and change only its CPU record; a handle without a live
// record changes nothing. The compute and draw constants written here reach the GPU when the
// system is next stepped or drawn, since those blocks are uploaded whole. iParticleRenderModeSet
// differs in remaking two state objects at once. The clip plane is kept as a location and an
// inverse rotation, which ParticleClipPlaneUpdate turns into a plane equation before a draw, so
// its setters can be called in any order.
ParticleRecord* Live(PARTICLE* particle) {
    return gParticleTable.Get(particle);
}
// Switches travel to the shaders as floats. ParticleClipPlaneUpdate compares with exactly 1, so on
// has to stay 1.
float Flag(bool b) {
    return b ? 1.0f : 0.0f;
}

// Changes the description only; ParticleBlendStateRebuild has to follow. All targets are filled
// alike, though Direct3D reads just the first while IndependentBlendEnable is false.
void ColorBlendModeSet(ParticleRecord& p, D3D11_BLEND source, D3D11_BLEND destination) {
    for (auto& rt : p.blendDesc.RenderTarget) {
        rt.SrcBlend = source;
        rt.DestBlend = destination;
        rt.BlendOp = D3D11_BLEND_OP_ADD;
    }
}
void AlphaBlendModeSet(ParticleRecord& p, D3D11_BLEND source, D3D11_BLEND destination) {
    for (auto& rt : p.blendDesc.RenderTarget) {
        rt.SrcBlendAlpha = source;
        rt.DestBlendAlpha = destination;
        rt.BlendOpAlpha = D3D11_BLEND_OP_ADD;
    }
}
} // namespace

// The handles are stored unchecked and resolved at each draw, where one that does not resolve is
// replaced.
void iParticleTextureSet(PARTICLE* particle, TEXTURE2D* first, TEXTURE2D* second) {
    if (ParticleRecord* p = Live(particle)) {
        p->textures[0] = first;
        p->textures[1] = second;
    }
}

// The third argument is the step, not a life bound. A new system starts with 0, 15, 1/60 and the
// flag on.
void iParticleLifeTimeSet(PARTICLE* particle, float first, float second, float third, bool flag) {
    if (ParticleRecord* p = Live(particle)) {
        p->compute.lifeFirst = first;
        p->compute.lifeSecond = second;
        p->compute.lifeStep = third;
        p->compute.lifeTimeFlag = flag ? 1 : 0;
    }
}

// Both colours are needed: if either is null, neither changes.
void iParticleColorSet(PARTICLE* particle, D3DXVECTOR4* start, D3DXVECTOR4* end) {
    ParticleRecord* p = Live(particle);
    if (!p || !start || !end) return;
    p->compute.startColor = *start;
    p->compute.endColor = *end;
}

void iParticleScaleSet(PARTICLE* particle, float start, float end) {
    if (ParticleRecord* p = Live(particle)) {
        p->compute.startScale = start;
        p->compute.endScale = end;
    }
}

void iParticleDampingSet(PARTICLE* particle, float damping) {
    if (ParticleRecord* p = Live(particle)) p->compute.damping = damping;
}

void iParticleGravitySet(PARTICLE* particle, D3DXVECTOR3* gravity) {
    ParticleRecord* p = Live(particle);
    if (p && gravity) p->compute.gravity = {gravity->x, gravity->y, gravity->z, 0.0f};
}

void iParticleAlphaToleranceSet(PARTICLE* particle, float tolerance) {
    if (ParticleRecord* p = Live(particle)) p->alphaTolerance = tolerance;
}

void iParticleGlowEnable(PARTICLE* particle, bool enable) {
    if (ParticleRecord* p = Live(particle)) p->pixelConstants.glow = Flag(enable);
}

void iParticleHBAOEnable(PARTICLE* particle, bool enable) {
    if (ParticleRecord* p = Live(particle)) p->pixelConstants.hbao = Flag(enable);
}

void iParticleFogEnable(PARTICLE* particle, bool enable) {
    if (ParticleRecord* p = Live(particle)) p->pixelConstants.fogEnable = Flag(enable);
}

void iParticleFogRangeSet(PARTICLE* particle, float nearDistance, float farDistance) {
    if (ParticleRecord* p = Live(particle)) {
        p->pixelConstants.fogNear = nearDistance;
        p->pixelConstants.fogFar = farDistance;
    }
}

void iParticleFogColorSet(PARTICLE* particle, D3DXVECTOR4* color) {
    ParticleRecord* p = Live(particle);
    if (p && color) p->pixelConstants.fogColor = *color;
}

// The geometry copy of the switch also gates ParticleClipPlaneUpdate. A location or orientation
// set while the plane is off is kept and takes effect once it is on.
void iParticleClipPlaneEnable(PARTICLE* particle, bool enable) {
    if (ParticleRecord* p = Live(particle)) {
        p->pixelConstants.clipEnable = Flag(enable);
        p->geometryConstants.clipEnable = {Flag(enable), 0, 0, 0};
    }
}

void iParticleClipPlaneLocationSet(PARTICLE* particle, D3DXVECTOR3* location) {
    ParticleRecord* p = Live(particle);
    if (p && location) p->clipLocation = *location;
}

void iParticleClipPlaneOrientationSet(PARTICLE* particle, D3DXQUATERNION* orientation) {
    ParticleRecord* p = Live(particle);
    if (!p || !orientation) return;
    D3DXMATRIX rotation;
    D3DXMatrixRotationQuaternion(&rotation, orientation);
    D3DXMatrixInverse(&p->clipInverseRotation, nullptr, &rotation);
}

// The record starts with the identity here, so a plane enabled before any orientation faces +z.
void ParticleClipPlaneUpdate(int slot) {
    ParticleRecord* p = gParticleTable.Get(slot);
    if (!p || p->geometryConstants.clipEnable.x != 1.0f) return;
    D3DXMATRIX rotation;
    D3DXMatrixInverse(&rotation, nullptr, &p->clipInverseRotation);
    D3DXVECTOR3 normal{0, 0, 1};
    D3DXVec3TransformCoord(&normal, &normal, &rotation);
    // The fourth value makes the plane pass through clipLocation. With no rotation and location
    // (0, 0, 5) the plane is (0, 0, 1, -5), so a point at z 7 lies at distance 2.
    p->geometryConstants.clipPlane = {normal.x, normal.y, normal.z, -D3DXVec3Dot(&normal, &p->clipLocation)};
}

// Take colour 0.8 with alpha 0.5 over 0.4. Mode 0 gives 0.4 + 0.2 = 0.6, mode 1 gives 0.4 + 0.4 =
// 0.8, and modes 2 and 3 give 0.8 + 0.4 = 1.2 before any clamping by the target. Another mode
// keeps the blend but still applies depthWrite.
void iParticleRenderModeSet(PARTICLE* particle, int mode, bool depthWrite) {
    ParticleRecord* p = Live(particle);
    if (!p) return;
    bool blendChanged = true;
    switch (mode) {
    case 0:
        ColorBlendModeSet(*p, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
        AlphaBlendModeSet(*p, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
        break;
    case 1:
        ColorBlendModeSet(*p, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ONE);
        AlphaBlendModeSet(*p, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ONE);
        break;
    case 2:
        ColorBlendModeSet(*p, D3D11_BLEND_ONE, D3D11_BLEND_ONE);
        // Unlike mode 3, the target's alpha is replaced by the particle's instead of summed.
        AlphaBlendModeSet(*p, D3D11_BLEND_ONE, D3D11_BLEND_ZERO);
        break;
    case 3:
        ColorBlendModeSet(*p, D3D11_BLEND_ONE, D3D11_BLEND_ONE);
        AlphaBlendModeSet(*p, D3D11_BLEND_ONE, D3D11_BLEND_ONE);
        break;
    default:
        blendChanged = false;
    }
    if (blendChanged) ParticleBlendStateRebuild(*p);
    // Only depth writing is switched; the depth test itself stays as described.
    p->depthStencilDesc.DepthWriteMask =
        depthWrite ? D3D11_DEPTH_WRITE_MASK_ALL : D3D11_DEPTH_WRITE_MASK_ZERO;
    ParticleDepthStencilStateRebuild(*p);
}

// A paused system is still drawn, but its groups are not packed and its compute step is not
// dispatched.
void iParticlePauseSet(PARTICLE* particle, bool pause) {
    if (ParticleRecord* p = Live(particle)) p->paused = pause ? 1 : 0;
}

// Switching off leaves location, count and value in place. Switching on with a null location emits
// from the previous one.
void iParticleEmit(PARTICLE* particle, D3DXVECTOR3* location, int count, float value, bool on) {
    ParticleRecord* p = Live(particle);
    if (!p) return;
    if (!on) {
        p->compute.emitting = 0;
        return;
    }
    if (location) p->compute.emitLocation = {location->x, location->y, location->z, 0.0f};
    p->compute.emitCount = count;
    p->compute.emitValue = value;
    p->compute.emitting = 1;
}

// The camera handle serves directly as the index into the flags. A later iParticleCreate in the
// same slot sets them all back to shown.
void iParticleAllowRenderInCameraSet(PARTICLE* particle, CAMERA* camera, bool allow) {
    ParticleRecord* p = Live(particle);
    const intptr_t c = reinterpret_cast<intptr_t>(camera);
    if (!p || !p->allowRender || c < 0 || c >= static_cast<intptr_t>(p->allowRender->size())) return;
    (*p->allowRender)[size_t(c)] = allow ? 1 : 0;
}
