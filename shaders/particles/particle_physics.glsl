// The particle step, one invocation a particle, once per 60 Hz step. Dead particles are started again
// while emitting, up to the emit count a step: each claims a place with an atomic counter (u0) that
// the last work group to finish a step sets back to 0 for the next, whatever order the groups run in.
// A living particle ages, takes its colour and size from its share of life (the end ones on its last
// step), is damped, pulled by gravity and the orbital point and line forces, pushed out of the avoid
// spheres, moved, and then bounces off the collision spheres and the collision triangles.
//   spheres:   radius, damping = the share of the normal speed kept on bouncing
//   triangles: parameter A = the share of the normal speed kept, B = the share of the sliding speed lost
//   points, lines, avoid spheres: inside the radius, magnitude / (distance^2 + epsilon), fading with age
//   by time strength (a share a second); a line with its gravity switch on scales gravity inside it.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"
#include "particle_common.glsl"

layout(local_size_x = 1024) in;

layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_CS, 0)) uniform ParticleComputeConstants {
    int groupsX;
    int groupsY;
    int count;
    int emitCount;
    float lifeStep;
    float lifeFirst;
    float lifeSecond;
    float damping;
    vec4 startColor;
    vec4 endColor;
    vec4 gravity;
    float startScale;
    float endScale;
    int emitting;
    int aasgCount;
    int csgCount;
    int reserved;
    int ctgCount;
    int fopgCount;
    int folgCount;
    int resetRequest;
    int lifeTimeFlag;
    float emitValue;
    vec4 emitLocation;
};

struct Spawn {
    vec4 position;
    vec4 velSpin;
};
struct Sphere { // CSG
    vec4 centreRadius;
    vec4 dampingPrevious; // damping, previous centre
};
struct Point { // FOPG and AASG
    vec4 pointRadius;
    vec4 magnitudeEpsilonTime;
};
struct Line { // FOLG
    vec4 pointRadius;
    vec4 axisSwitch;
    vec4 magnitudeEpsilonTimeModifier;
};
struct Triangle { // CTG
    vec4 plane;
    vec4 vertexA;
    vec4 dual1B;
    vec4 dual2;
};

layout(std430, binding = KE2_SRV_BUFFER_BINDING(KE2_STAGE_CS, 0)) readonly buffer Spawns { Spawn spawns[]; };
layout(std430, binding = KE2_SRV_BUFFER_BINDING(KE2_STAGE_CS, 1)) readonly buffer Spheres { Sphere spheres[]; };
layout(std430, binding = KE2_SRV_BUFFER_BINDING(KE2_STAGE_CS, 2)) readonly buffer Points { Point points[]; };
layout(std430, binding = KE2_SRV_BUFFER_BINDING(KE2_STAGE_CS, 3)) readonly buffer Lines { Line lines[]; };
layout(std430, binding = KE2_SRV_BUFFER_BINDING(KE2_STAGE_CS, 4)) readonly buffer Avoids { Point avoids[]; };
layout(std430, binding = KE2_SRV_BUFFER_BINDING(KE2_STAGE_CS, 5)) readonly buffer Triangles { Triangle triangles[]; };
layout(std430, binding = KE2_UAV_BUFFER_BINDING(KE2_STAGE_CS, 0)) coherent buffer Scratch {
    uint claimed;  // starts claimed this step
    uint finished; // work groups done this step
    uint steps;    // steps run, for the life spans' draw
    uint unused;
};
layout(std430, binding = KE2_UAV_BUFFER_BINDING(KE2_STAGE_CS, 1)) buffer States { ParticleState states[]; };

float Hash(uint x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return float(x & 0xFFFFFFu) / 16777215.0;
}

vec3 Pull(vec3 toward, float radius, float magnitude, float epsilon, float fade) {
    float d2 = dot(toward, toward);
    if (d2 > radius * radius || d2 == 0.0) return vec3(0.0);
    return normalize(toward) * (magnitude * fade / (d2 + epsilon));
}

void Step(uint id) {
    ParticleState s = states[id];

    if (resetRequest == 1) {
        s.life.y = 0.0;
        states[id] = s;
        return;
    }
    if (s.life.y < 0.5) {
        if (emitting == 0) return;
        uint k = atomicAdd(claimed, 1u);
        if (k >= uint(max(emitCount, 0))) return;
        Spawn sp = spawns[id];
        s.posKind.xyz = emitLocation.xyz + sp.position.xyz;
        s.velSpin = vec4(sp.velSpin.xyz * emitValue, sp.velSpin.w);
        s.life.x = 0.0;
        s.life.y = 1.0;
        uint draw = id ^ (k * 2654435761u) ^ (atomicAdd(steps, 0u) * 0x9E3779B9u);
        s.life.z = mix(lifeFirst, lifeSecond, Hash(draw));
        s.color = startColor;
        s.scale.x = startScale;
        states[id] = s;
        return;
    }

    s.life.x += lifeStep;
    if (lifeTimeFlag == 1 && s.life.x >= s.life.z) {
        s.life.y = 0.0;
        states[id] = s;
        return;
    }
    // The share of life runs from 0 at the start to 1 at the last step a particle lives, so its
    // last frame shows the end colour and size.
    float last = s.life.z - lifeStep;
    float t = last > 0.0 ? clamp(s.life.x / last, 0.0, 1.0) : 1.0;
    s.color = mix(startColor, endColor, t);
    s.scale.x = mix(startScale, endScale, t);

    vec3 p = s.posKind.xyz;
    vec3 v = s.velSpin.xyz * damping;
    float age = s.life.x;
    vec3 g = gravity.xyz;
    for (int i = 0; i < folgCount; ++i) {
        Line l = lines[i];
        vec3 axis = dot(l.axisSwitch.xyz, l.axisSwitch.xyz) > 0.0 ? normalize(l.axisSwitch.xyz) : vec3(0, 1, 0);
        vec3 rel = p - l.pointRadius.xyz;
        vec3 toLine = axis * dot(rel, axis) - rel;
        float fade = max(0.0, 1.0 - l.magnitudeEpsilonTimeModifier.z * age);
        vec3 pull = Pull(toLine, l.pointRadius.w, l.magnitudeEpsilonTimeModifier.x, l.magnitudeEpsilonTimeModifier.y, fade);
        // Around the line as well as toward it: the orbit.
        v += pull + cross(axis, pull);
        if (l.axisSwitch.w == 1.0 && dot(toLine, toLine) <= l.pointRadius.w * l.pointRadius.w)
            g *= l.magnitudeEpsilonTimeModifier.w;
    }
    v += g;
    for (int i = 0; i < fopgCount; ++i) {
        Point o = points[i];
        float fade = max(0.0, 1.0 - o.magnitudeEpsilonTime.z * age);
        v += Pull(o.pointRadius.xyz - p, o.pointRadius.w, o.magnitudeEpsilonTime.x, o.magnitudeEpsilonTime.y, fade);
    }
    for (int i = 0; i < aasgCount; ++i) {
        Point a = avoids[i];
        v += Pull(p - a.pointRadius.xyz, a.pointRadius.w, a.magnitudeEpsilonTime.x, a.magnitudeEpsilonTime.y, 1.0);
    }

    vec3 next = p + v;
    for (int i = 0; i < csgCount; ++i) {
        Sphere c = spheres[i];
        vec3 d = next - c.centreRadius.xyz;
        float r = c.centreRadius.w;
        float len = length(d);
        if (len >= r) continue;
        vec3 n = len > 0.0 ? d / len : vec3(0, 1, 0);
        vec3 sphereVelocity = c.centreRadius.xyz - c.dampingPrevious.yzw;
        next = c.centreRadius.xyz + n * r;
        float vn = dot(v - sphereVelocity, n);
        if (vn < 0.0) v -= (1.0 + c.dampingPrevious.x) * vn * n;
    }
    for (int i = 0; i < ctgCount; ++i) {
        Triangle tr = triangles[i];
        float before = dot(tr.plane.xyz, p) + tr.plane.w;
        float after = dot(tr.plane.xyz, next) + tr.plane.w;
        if (before < 0.0 || after >= 0.0) continue;
        vec3 hit = p + (next - p) * (before / (before - after));
        vec3 rel = hit - tr.vertexA.xyz;
        float a = dot(rel, tr.dual1B.xyz), b = dot(rel, tr.dual2.xyz);
        if (a < 0.0 || b < 0.0 || a + b > 1.0) continue;
        vec3 n = tr.plane.xyz;
        float vn = dot(v, n);
        vec3 slide = v - vn * n;
        v = slide * (1.0 - tr.dual1B.w) - n * vn * tr.vertexA.w;
        next = hit + n * 1e-3;
    }
    s.posKind.xyz = next;
    s.velSpin.xyz = v;
    states[id] = s;
}

void main() {
    uint group = gl_WorkGroupID.x + gl_WorkGroupID.y * gl_NumWorkGroups.x +
                 gl_WorkGroupID.z * gl_NumWorkGroups.x * gl_NumWorkGroups.y;
    uint id = group * 1024u + gl_LocalInvocationIndex;
    if (id < uint(count)) Step(id);
    // Each work group counts itself done once all its claims are made; the last group of the grid
    // re-arms the claims for the next step.
    memoryBarrierBuffer();
    barrier();
    if (gl_LocalInvocationIndex != 0u) return;
    uint groups = gl_NumWorkGroups.x * gl_NumWorkGroups.y * gl_NumWorkGroups.z;
    if (atomicAdd(finished, 1u) == groups - 1u) {
        atomicExchange(claimed, 0u);
        atomicExchange(finished, 0u);
        atomicAdd(steps, 1u);
    }
}
