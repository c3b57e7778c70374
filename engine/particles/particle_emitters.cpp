// Emitter shapes: each fills every particle's spawn position and velocity (sphere shell, box,
// cylinder, mesh surface) from the engine's generator in a fixed order, then uploads the spawn data.
#include "d3dx/d3dx_math.h"
#include "ke2_maths.h"
#include "ke2_mesh.h"
#include "mesh/mesh_record.h"
#include "particles/particle_records.h"
#include "win32/crt_rand.h"

#include <algorithm>

namespace {

// Gives each spawn element of a particle system a random starting position and velocity. Every
// shape setter checks its pointers, then passes a lambda to one shared helper, which runs it over
// the elements and uploads them once at the end. Sphere, box and cylinder draw the velocity first
// and the position second, while the mesh shape takes its velocity from a surface normal. All
// draws come from shared generator state, so adding, removing or reordering one changes every
// value after it.
constexpr float kDegrees = 0.017453292519943295f;

// Dividing by 32768 keeps a 15-bit draw below 1: the largest, 32767, gives about 0.99997.
float U() {
    return static_cast<float>(win32::CrtRand()) / 32768.0f;
}
// Unlike U, this can return exactly 1, because the divisor equals the largest 15-bit draw.
float RandomUnit() {
    return static_cast<float>(win32::CrtRand()) / 32767.0f;
}

D3DXVECTOR3 Turned(const D3DXVECTOR3& v, const D3DXQUATERNION& q) {
    D3DXVECTOR3 out;
    iVectorRotate(&out, &v, &q);
    return out;
}

// The velocity the sphere, box and cylinder shapes share: a direction between the angle bounds.
D3DXVECTOR3 AngledVelocity(const D3DXQUATERNION& orientation, const D3DXVECTOR3& lo, const D3DXVECTOR3& hi,
                           float speed) {
    // The draws go into named locals to fix their order; as arguments of one call they could be
    // evaluated in any order.
    const float ax = iFloatRand(lo.x, hi.x);
    const float ay = iFloatRand(lo.y, hi.y);
    const float az = iFloatRand(lo.z, hi.z);
    D3DXQUATERNION r, q;
    D3DXQuaternionRotationYawPitchRoll(&r, ay * kDegrees, ax * kDegrees, -az * kDegrees);
    // The random turn is applied first and the emitter's orientation second, so the angle bounds
    // are relative to the emitter. With zero angles and no rotation the velocity is (0, 0, speed).
    D3DXQuaternionMultiply(&q, &r, &orientation);
    return Turned({0, 0, 1}, q) * speed;
}

float ShellRadius(float inner, float outer) {
    // When the radii meet or cross, the outer one is used and no random number is drawn.
    return inner >= outer ? outer : iFloatRand(inner, outer);
}

template <class Fill> void ShapeApply(PARTICLE* particle, Fill fill) {
    ParticleRecord* p = gParticleTable.Get(particle);
    if (!p) return;
    for (auto& s : p->spawn)
        fill(s);
    ParticleSpawnUpload(*p);
}

} // namespace

void iParticleEmitterShapeSphereSet(PARTICLE* particle, D3DXQUATERNION* orientation,
                                    D3DXVECTOR3* minimumAngles, D3DXVECTOR3* maximumAngles, float outerRadius,
                                    float innerRadius, float speed) {
    if (!orientation || !minimumAngles || !maximumAngles) return;
    // Negative radii become zero; if both do, every particle spawns at the origin.
    outerRadius = std::max(outerRadius, 0.0f);
    innerRadius = std::max(innerRadius, 0.0f);
    ShapeApply(particle, [&](ParticleSpawnElement& s) {
        s.velocity = AngledVelocity(*orientation, *minimumAngles, *maximumAngles, speed);
        const float yaw = U() * 360.0f - 180.0f;
        const float pitch = U() * 360.0f - 180.0f;
        D3DXQUATERNION q;
        D3DXQuaternionRotationYawPitchRoll(&q, yaw * kDegrees, pitch * kDegrees, 0.0f);
        // The orientation steers only the velocity here; the position is not turned by it.
        s.position = Turned({0, 0, 1}, q) * ShellRadius(innerRadius, outerRadius);
    });
}

void iParticleEmitterShapeBoxSet(PARTICLE* particle, D3DXQUATERNION* orientation, D3DXVECTOR3* minimumAngles,
                                 D3DXVECTOR3* maximumAngles, D3DXVECTOR3* minimumCorner,
                                 D3DXVECTOR3* maximumCorner, float speed) {
    if (!orientation || !minimumAngles || !maximumAngles || !minimumCorner || !maximumCorner) return;
    ShapeApply(particle, [&](ParticleSpawnElement& s) {
        s.velocity = AngledVelocity(*orientation, *minimumAngles, *maximumAngles, speed);
        D3DXVECTOR3 p;
        p.x = iFloatRand(minimumCorner->x, maximumCorner->x);
        p.y = iFloatRand(minimumCorner->y, maximumCorner->y);
        p.z = iFloatRand(minimumCorner->z, maximumCorner->z);
        // The box is turned about the local origin, not its own centre, so a box set off to one
        // side swings around.
        s.position = Turned(p, *orientation);
    });
}

void iParticleEmitterShapeCylinderSet(PARTICLE* particle, D3DXQUATERNION* orientation,
                                      D3DXVECTOR3* minimumAngles, D3DXVECTOR3* maximumAngles,
                                      D3DXVECTOR3* offset, float length, float outerRadius, float innerRadius,
                                      float speed) {
    if (!orientation || !minimumAngles || !maximumAngles || !offset) return;
    outerRadius = std::max(outerRadius, 0.0f);
    innerRadius = std::max(innerRadius, 0.0f);
    // A negative length extends the cylinder backwards: -4 gives lo = -4 and hi = 0, and a draw of
    // 0.25 puts z at -3.
    const float lo = std::min(0.0f, length), hi = std::max(0.0f, length);
    ShapeApply(particle, [&](ParticleSpawnElement& s) {
        s.velocity = AngledVelocity(*orientation, *minimumAngles, *maximumAngles, speed);
        const float a = U() * 360.0f - 180.0f;
        D3DXQUATERNION roll;
        D3DXQuaternionRotationYawPitchRoll(&roll, 0.0f, 0.0f, -a * kDegrees);
        D3DXVECTOR3 radial = Turned({0, 1, 0}, roll);
        const float radius = ShellRadius(innerRadius, outerRadius);
        const float z = lo + (hi - lo) * U();
        // The offset is added after the turn, so it is measured along unrotated axes.
        s.position = *offset + Turned({radial.x * radius, radial.y * radius, z}, *orientation);
    });
}

void iParticleEmitterShapeMeshSet(PARTICLE* particle, MD5MESH* mesh, D3DXQUATERNION* orientation,
                                  float speed) {
    const MeshRecord* m = MeshGet(mesh);
    if (!m || !orientation || !gParticleTable.Get(particle)) return;
    // Takes the smaller of the recorded count and the array's size, so a chosen face exists in
    // both.
    const int faces = std::min<int>(m->faceCount, static_cast<int>(m->faces.size()));
    if (faces <= 0 || m->vertices.empty()) return;
    const bool animated = m->animated && !m->animatedVertices.empty();
    const std::vector<MESHVERTEX>& pose = animated ? m->animatedVertices : m->vertices;
    if (pose.empty()) return;
    D3DXVECTOR3 scale{1, 1, 1};
    iMeshScale(mesh, &scale);
    ShapeApply(particle, [&](ParticleSpawnElement& s) {
        // The clamp keeps the index valid even if the draw returns its upper bound. Faces are
        // picked by index, without regard to their area.
        const int face = std::clamp(iIntRand(0, faces), 0, faces - 1);
        const MESHFACE& f = m->faces[size_t(face)];
        D3DXVECTOR3 corner[3];
        for (int v = 0; v < 3; ++v) {
            // An index beyond the pose falls back to its last vertex.
            const uint32_t index = std::min<uint32_t>(f.index[v], uint32_t(pose.size() - 1));
            const D3DXVECTOR3& q = pose[index].position;
            corner[v] = {q.x * scale.x, q.y * scale.y, q.z * scale.z};
        }
        const D3DXVECTOR3 e1 = corner[1] - corner[0], e2 = corner[2] - corner[0];
        float a = RandomUnit(), b = RandomUnit();
        // Folds the far half of the parallelogram back onto the triangle: a = 0.8, b = 0.7 becomes
        // 0.2 and 0.3. Without it, half the points would land outside the face.
        if (a + b >= 1.0f) {
            a = 1.0f - a;
            b = 1.0f - b;
        }
        s.position = Turned(corner[0] + e1 * a + e2 * b, *orientation);
        // The normal is read from the mesh's base vertices even when the position comes from the
        // animated pose.
        const uint32_t first = std::min<uint32_t>(f.index[0], uint32_t(m->vertices.size() - 1));
        s.velocity = Turned(m->vertices[first].normal, *orientation) * speed;
    });
}
