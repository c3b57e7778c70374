/*
 * Finds the nearest triangle of a mesh that a ray hits, with the ray taken either from the mouse
 * cursor through a camera or from a given origin and orientation. The public functions only choose
 * the arguments for Pick or Raycast. Both get their instance from PickInstance and leave the
 * triangle test to MeshRayTrianglesNearest, after which they turn the hit point by the instance's
 * orientation and add its location. For the cursor, MeshPickRayBuild first carries the ray into
 * the mesh's own space, so the vertices need no transforming.
 */
#include "mesh/mesh_picking.h"

#include "core/window.h"

#include <algorithm>

namespace {
constexpr float kFarthestHit = 1000000.0f;

// Copies are numbered from -1, which is instance 0: with 4 instances, i may run from -1 to 2.
// Without `imposter`, i is ignored and instance 0 is used. The pointer leads into the instances
// vector, so it must not be kept across creating or destroying copies. `mesh` is set only on
// success.
MeshInstanceState* PickInstance(MD5MESH* handle, int i, bool imposter, MeshRecord** mesh) {
    MeshRecord* m = MeshGet(handle);
    if (!m || m->instances.empty()) return nullptr;
    if (imposter && (m->instanceCount <= 1 || i < -1 || i + 1 >= m->instanceCount)) return nullptr;
    *mesh = m;
    return &m->instances[imposter ? i + 1 : 0];
}

D3DXVECTOR2 HitTexcoord(const MeshRecord& m, const MeshRayHit& h) {
    const MESHFACE& f = m.faces[h.face];
    const MESHVERTEX& a = m.vertices[f.index[0]];
    const MESHVERTEX& b = m.vertices[f.index[1]];
    const MESHVERTEX& c = m.vertices[f.index[2]];
    return {a.u + h.u * (b.u - a.u) + h.v * (c.u - a.u), a.v + h.u * (b.v - a.v) + h.v * (c.v - a.v)};
}

// An instance that is not shown cannot be picked. On a miss the hit point and distance keep the
// caller's values, while uvOut becomes (0, 0) if the mesh has faces; the early returns leave all
// outputs untouched.
bool Pick(MD5MESH* mesh, int i, bool imposter, CAMERA* camera, D3DXVECTOR3* hitOut, D3DXVECTOR2* uvOut,
          float* distanceOut) {
    MeshRecord* m = nullptr;
    MeshInstanceState* inst = PickInstance(mesh, i, imposter, &m);
    if (!inst || !camera || !inst->shown) return false;
    CameraPickView view;
    // The camera pointer is a number in disguise: it is cast to an int and not dereferenced here.
    if (!CameraPickViewGet(static_cast<int>(reinterpret_cast<intptr_t>(camera)), &view)) return false;
    float cx = 0, cy = 0;
    PickCursorPosition(&cx, &cy);
    // At least 1, so that the divisions below hold when the display has no size yet.
    const float w = static_cast<float>(std::max(gDisplayWidth, 1)),
                h = static_cast<float>(std::max(gDisplayHeight, 1));
    D3DXVECTOR3 origin, direction;
    if (!MeshPickRayBuild(view, inst->worldMatrix, cx, cy, std::clamp(cx / w, 0.0f, 1.0f),
                          std::clamp(cy / h, 0.0f, 1.0f), gDisplayWidth, gDisplayHeight, &origin, &direction))
        return false;
    const MeshRayHit hit =
        MeshRayTrianglesNearest(*m, m->vertices, origin, direction, kFarthestHit, uvOut != nullptr);
    if (hit.hit) {
        D3DXVECTOR3 p;
        iVectorRotate(&p, &hit.point, &inst->orientation);
        if (hitOut) *hitOut = p + inst->location;
        if (distanceOut) *distanceOut = hit.t;
    }
    if (uvOut && m->faceCount > 0) *uvOut = hit.hit ? HitTexcoord(*m, hit) : D3DXVECTOR2(0, 0);
    return hit.hit;
}

// Unlike Pick, this does not ask whether the instance is shown, so a hidden one can be hit.
// Outputs on a miss follow Pick: only uvOut is reset.
bool Raycast(MD5MESH* mesh, int i, bool imposter, D3DXVECTOR3* origin, D3DXQUATERNION* orientation,
             float length, D3DXVECTOR3* hitOut, D3DXVECTOR3* normalOut, D3DXVECTOR2* uvOut,
             float& distanceOut, bool animated) {
    MeshRecord* m = nullptr;
    MeshInstanceState* inst = PickInstance(mesh, i, imposter, &m);
    if (!inst || !origin || !orientation) return false;
    const D3DXVECTOR3 forward(0, 0, 1);
    D3DXVECTOR3 direction;
    // The ray runs along +z turned by the orientation; an identity quaternion casts straight along
    // +z.
    iVectorRotate(&direction, &forward, orientation);
    const MeshRayHit hit = MeshRayTrianglesNearest(*m, animated ? m->animatedVertices : m->vertices, *origin,
                                                   direction, std::min(length, kFarthestHit), true);
    if (hit.hit) {
        D3DXVECTOR3 p;
        iVectorRotate(&p, &hit.point, &inst->orientation);
        if (hitOut) *hitOut = p + inst->location;
        distanceOut = hit.t;
        // The flat normal of the face, not a blend of vertex normals. It is taken from the same
        // vertices the ray was tested against, so it follows the animated pose, and its sign
        // depends on the corner order.
        if (normalOut) {
            const std::vector<MESHVERTEX>& v = animated ? m->animatedVertices : m->vertices;
            const MESHFACE& f = m->faces[hit.face];
            const D3DXVECTOR3 e1 = v[f.index[1]].position - v[f.index[0]].position;
            const D3DXVECTOR3 e2 = v[f.index[2]].position - v[f.index[0]].position;
            D3DXVECTOR3 c;
            iVectorCross(&c, &e1, &e2);
            D3DXVec3Normalize(normalOut, &c);
        }
    }
    if (uvOut && m->faceCount > 0) *uvOut = hit.hit ? HitTexcoord(*m, hit) : D3DXVECTOR2(0, 0);
    return hit.hit;
}

} // namespace

// Goes through all faces without any early out, so the cost grows with the face count. A hit at
// exactly maxT still counts.
MeshRayHit MeshRayTrianglesNearest(const MeshRecord& m, const std::vector<MESHVERTEX>& vertices,
                                   const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, float maxT,
                                   bool barycentric) {
    MeshRayHit best;
    float bestT = kFarthestHit;
    const uint32_t n = static_cast<uint32_t>(std::min<size_t>(vertices.size(), m.vertexCount));
    const int faces = std::min<int>(m.faceCount, static_cast<int>(m.faces.size()));
    for (int f = 0; f < faces; ++f) {
        const MESHFACE& face = m.faces[f];
        // A face that names a vertex past the usable ones is skipped, which keeps the reads below
        // within the vector.
        if (face.index[0] >= n || face.index[1] >= n || face.index[2] >= n) continue;
        const D3DXVECTOR3& p0 = vertices[face.index[0]].position;
        const D3DXVECTOR3& p1 = vertices[face.index[1]].position;
        const D3DXVECTOR3& p2 = vertices[face.index[2]].position;
        D3DXVECTOR3 hit;
        float t = 0, u = 0, v = 0;
        const bool found = barycentric
                               ? iIntersectRayTriangleEx(&origin, &direction, &p0, &p1, &p2, &hit, u, v, t)
                               : iIntersectRayTriangle(&origin, &direction, &p0, &p1, &p2, &hit, t);
        if (!found || t > maxT) continue;
        best.hit = true;
        // Strictly nearer, so of two faces at the same distance the earlier one stays: t values of
        // 5, 3, 3 give the second face.
        if (t < bestT) {
            bestT = t;
            best.t = t;
            best.point = hit;
            best.face = f;
            best.u = u;
            best.v = v;
        }
    }
    return best;
}

// The cursor comes in twice: in pixels for building the ray, and as a 0 to 1 fraction of the
// display for the viewport test. The ray is in mesh space because the world matrix is part of the
// inverted transform. When it returns false, origin and direction are not written.
bool MeshPickRayBuild(const CameraPickView& c, const D3DXMATRIX& world, float cursorX, float cursorY,
                      float mouseX, float mouseY, int backBufferWidth, int backBufferHeight,
                      D3DXVECTOR3* origin, D3DXVECTOR3* direction) {
    const float bw = static_cast<float>(backBufferWidth), bh = static_cast<float>(backBufferHeight);
    // The viewport as fractions of the back buffer: left 200 and width 400 in a width of 800 give
    // 0.25 and 0.5, so mouseX must lie between 0.25 and 0.75.
    const float fx = iFloatInterpolate(c.viewport[0], 0, bw, 0, 1),
                fw = iFloatInterpolate(c.viewport[2], 0, bw, 0, 1);
    const float fy = iFloatInterpolate(c.viewport[1], 0, bh, 0, 1),
                fh = iFloatInterpolate(c.viewport[3], 0, bh, 0, 1);
    // The edges themselves are outside. Pick clamps a cursor beyond the window to 0 or 1, and that
    // is refused here even for a viewport that fills the display.
    if (!(fx < mouseX && mouseX < fx + fw && fy < mouseY && mouseY < fy + fh)) return false;
    D3DXMATRIX wv;
    D3DXMatrixMultiply(&wv, &world, &c.view);
    // A negative field of view selects the unproject path. There the origin is the point under the
    // cursor at depth 0 and so moves with the cursor, while the other path starts every ray at the
    // camera.
    if (c.fieldOfView < 0) {
        // The viewport's corner and size as whole pixels, as the unproject of the original takes them.
        const D3DXVIEWPORT vp{static_cast<float>(static_cast<int>(c.viewport[0])),
                              static_cast<float>(static_cast<int>(c.viewport[1])),
                              static_cast<float>(static_cast<int>(c.viewport[2])),
                              static_cast<float>(static_cast<int>(c.viewport[3])),
                              c.viewport[4],
                              c.viewport[5]};
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        const D3DXVECTOR3 nearPoint(cursorX, cursorY, 0), farPoint(cursorX, cursorY, 1);
        D3DXVECTOR3 a, b;
        // The world matrix is already inside wv, which goes in as the view; hence the identity in
        // the world's place.
        D3DXVec3Unproject(&a, &nearPoint, &vp, &c.projection, &wv, &identity);
        D3DXVec3Unproject(&b, &farPoint, &vp, &c.projection, &wv, &identity);
        *origin = a;
        const D3DXVECTOR3 d = b - a;
        D3DXVec3Normalize(direction, &d);
        return true;
    }
    // Whole pixels from the viewport's left edge: cursor 500.6 with left 200 gives 300.
    const float x =
        static_cast<float>(static_cast<int>(cursorX - iFloatInterpolate(c.viewport[0], 0, bw, 0, bw)));
    const float y =
        static_cast<float>(static_cast<int>(cursorY - iFloatInterpolate(c.viewport[1], 0, bh, 0, bh)));
    // Pixels become the -1 to 1 range and then a view-space slope: x 300 in a width of 400 gives
    // 0.5, divided by the projection's x scale. The y line is negated because pixels count
    // downwards and view space upwards.
    const float vx = (2.0f * x / c.viewport[2] - 1.0f) / c.projection._11;
    const float vy = -(2.0f * y / c.viewport[3] - 1.0f) / c.projection._22;
    D3DXMATRIX inv;
    // Fails when the combined matrix has no inverse, as with a world scale of 0. Below, the
    // view-space vector (vx, vy, 1) goes through the inverse's rotation rows, so the direction is
    // not of unit length, and the fourth row gives the camera's position.
    if (!D3DXMatrixInverse(&inv, nullptr, &wv)) return false;
    *direction = {vx * inv._11 + vy * inv._21 + inv._31, vx * inv._12 + vy * inv._22 + inv._32,
                  vx * inv._13 + vy * inv._23 + inv._33};
    *origin = {inv._41, inv._42, inv._43};
    return true;
}

bool iMeshPicked(MD5MESH* mesh, CAMERA* camera, D3DXVECTOR3* hit, float* distance) {
    return Pick(mesh, 0, false, camera, hit, nullptr, distance);
}
bool iMeshPickedEx(MD5MESH* mesh, CAMERA* camera, D3DXVECTOR3* hit, D3DXVECTOR2* uv, float* distance) {
    // Stands in for a null uv, so this variant makes Pick use the barycentric test either way.
    D3DXVECTOR2 scratch;
    return Pick(mesh, 0, false, camera, hit, uv ? uv : &scratch, distance);
}
// Returns false on a mesh without copies, even for i = -1; iMeshPicked serves that case.
bool iMeshImposterPicked(MD5MESH* mesh, int i, CAMERA* camera, D3DXVECTOR3* hit, float* distance) {
    return Pick(mesh, i, true, camera, hit, nullptr, distance);
}
bool iMeshImposterPickedEx(MD5MESH* mesh, int i, CAMERA* camera, D3DXVECTOR3* hit, D3DXVECTOR2* uv,
                           float* distance) {
    D3DXVECTOR2 scratch;
    return Pick(mesh, i, true, camera, hit, uv ? uv : &scratch, distance);
}
// `distance` is a reference and is written only on a hit, so test the result before reading it.
// `hit` and `normal` may be null.
bool iMeshRaycast(MD5MESH* mesh, D3DXVECTOR3* origin, D3DXQUATERNION* orientation, float length,
                  D3DXVECTOR3* hit, D3DXVECTOR3* normal, float& distance, bool useAnimatedVertices) {
    return Raycast(mesh, 0, false, origin, orientation, length, hit, normal, nullptr, distance,
                   useAnimatedVertices);
}
bool iMeshRaycastEx(MD5MESH* mesh, D3DXVECTOR3* origin, D3DXQUATERNION* orientation, float length,
                    D3DXVECTOR3* hit, D3DXVECTOR3* normal, D3DXVECTOR2* uv, float& distance,
                    bool useAnimatedVertices) {
    return Raycast(mesh, 0, false, origin, orientation, length, hit, normal, uv, distance,
                   useAnimatedVertices);
}
bool iMeshImposterRaycast(MD5MESH* mesh, int i, D3DXVECTOR3* origin, D3DXQUATERNION* orientation,
                          float length, D3DXVECTOR3* hit, D3DXVECTOR3* normal, float& distance,
                          bool useAnimatedVertices) {
    return Raycast(mesh, i, true, origin, orientation, length, hit, normal, nullptr, distance,
                   useAnimatedVertices);
}
// i is numbered as in PickInstance: -1 for instance 0, 0 for the first copy.
bool iMeshImposterRaycastEx(MD5MESH* mesh, int i, D3DXVECTOR3* origin, D3DXQUATERNION* orientation,
                            float length, D3DXVECTOR3* hit, D3DXVECTOR3* normal, D3DXVECTOR2* uv,
                            float& distance, bool useAnimatedVertices) {
    return Raycast(mesh, i, true, origin, orientation, length, hit, normal, uv, distance,
                   useAnimatedVertices);
}
