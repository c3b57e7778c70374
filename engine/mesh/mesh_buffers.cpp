// Vertex and face buffer access: reads of the engine's arrays and writes into the mesh's buffers,
// within the capacity made at creation.
#include "mesh/mesh_record.h"

#include <algorithm>

namespace {

// Per-face normals and tangents over the caller's vertices; a vertex shared by several faces keeps
// the last face's values. Faces that name a vertex outside the array are skipped. The tangent frame
// is built against the face normal even when the normals are not rewritten.
void NormalTangentPass(MESHVERTEX* v, int vertexCount, const MESHFACE* faces, int faceCount, bool normals,
                       bool tangents) {
    if (!normals && !tangents) return;
    for (int f = 0; f < faceCount; ++f) {
        // The indices are unsigned, so a single upper-bound comparison per corner is enough to
        // reject a bad one.
        const uint32_t ia = faces[f].index[0], ib = faces[f].index[1], ic = faces[f].index[2];
        if (ia >= static_cast<uint32_t>(vertexCount) || ib >= static_cast<uint32_t>(vertexCount) ||
            ic >= static_cast<uint32_t>(vertexCount))
            continue;
        const D3DXVECTOR3 p0 = v[ia].position, p1 = v[ib].position, p2 = v[ic].position;
        // Both edges start at the first corner, so the winding decides which way the normal
        // points. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1); swapping the last two gives
        // (0,0,-1).
        const D3DXVECTOR3 e1 = p1 - p0, e2 = p2 - p0;
        D3DXVECTOR3 c, n;
        iVectorCross(&c, &e1, &e2);
        D3DXVec3Normalize(&n, &c);
        if (normals) v[ia].normal = v[ib].normal = v[ic].normal = n;
        if (tangents) {
            const D3DXVECTOR2 uv0(v[ia].u, v[ia].v), uv1(v[ib].u, v[ib].v), uv2(v[ic].u, v[ic].v);
            D3DXVECTOR4 t;
            D3DXVECTOR3 b;
            iCalcTangentVector(&p0, &p1, &p2, &uv0, &uv1, &uv2, &n, &t, &b);
            // The whole frame is written to the caller's vertices, so their array must be
            // writable.
            for (uint32_t k : {ia, ib, ic}) {
                v[k].tangent = {t.x, t.y, t.z};
                v[k].tangentW = t.w;
                v[k].binormal = b;
            }
        }
    }
}

// The gate for every write in these functions: an animated mesh is refused, and the call then does
// nothing.
MeshRecord* Writable(MD5MESH* mesh) {
    MeshRecord* m = MeshGet(mesh);
    return m && !m->animated ? m : nullptr;
}

} // namespace

MESHVERTEX* iMeshVertexBufferOriginal(MD5MESH* mesh) {
    MeshRecord* m = MeshGet(mesh);
    // This is the record's own array, not a copy. Edits reach the vertex buffer only when it is
    // written again, for example by iMeshVertexBufferReset. The array spans the full capacity;
    // only the first iMeshVertexBufferSize entries are current.
    return m && !m->vertices.empty() ? m->vertices.data() : nullptr;
}
MESHVERTEX* iMeshVertexBufferAnimated(MD5MESH* mesh) {
    MeshRecord* m = MeshGet(mesh);
    return m && m->animated && !m->animatedVertices.empty() ? m->animatedVertices.data() : nullptr;
}
int iMeshVertexBufferSize(MD5MESH* mesh) {
    MeshRecord* m = MeshGet(mesh);
    return m ? m->vertexCount : 0;
}
MESHFACE* iMeshFaceBufferOriginal(MD5MESH* mesh) {
    MeshRecord* m = MeshGet(mesh);
    return m && !m->faces.empty() ? m->faces.data() : nullptr;
}
int iMeshFaceBufferSize(MD5MESH* mesh) {
    MeshRecord* m = MeshGet(mesh);
    return m ? m->faceCount : 0;
}

void iMeshFaceBufferSet(MD5MESH* mesh, MESHFACE* faces) {
    // Reads faceCount faces from the caller, so the array must hold at least that many. Only the
    // index buffer changes; m->faces stays as it was.
    if (MeshRecord* m = Writable(mesh); m && faces)
        MeshBufferWrite(m->indexBuffer, faces, static_cast<size_t>(m->faceCount) * kMeshFaceStride);
}

void iMeshVertexBufferSet(MD5MESH* mesh, MESHVERTEX* vertices, bool recomputeNormals,
                          bool recomputeTangents) {
    MeshRecord* m = Writable(mesh);
    if (!m || !vertices) return;
    // Uses the stored faces and needs vertexCount entries from the caller. m->vertices is not
    // changed, which is what lets iMeshVertexBufferReset bring the stored vertices back.
    NormalTangentPass(vertices, m->vertexCount, m->faces.data(), m->faceCount, recomputeNormals,
                      recomputeTangents);
    MeshBufferWrite(m->vertexBuffer, vertices, static_cast<size_t>(m->vertexCount) * kMeshVertexStride);
}

void iMeshBuffersResize(MD5MESH* mesh, MESHVERTEX* vertices, int vertexCount, MESHFACE* faces, int faceCount,
                        bool recomputeNormals, bool recomputeTangents) {
    MeshRecord* m = Writable(mesh);
    if (!m || !vertices || vertexCount < 0 || faceCount < 0 || (faceCount > 0 && !faces)) return;
    // The arrays and buffers were made once for the creation's counts times its copies.
    if (static_cast<size_t>(vertexCount) > m->vertices.size() ||
        static_cast<size_t>(faceCount) > m->faces.size())
        return;
    // The limit above is the array size, not the current count, so a mesh that was shrunk can grow
    // again. Made with 100 vertices and 2 copies, it takes up to 200; a call with 201 changes
    // nothing.
    m->vertexCount = vertexCount;
    m->faceCount = faceCount;
    NormalTangentPass(vertices, vertexCount, faces, faceCount, recomputeNormals, recomputeTangents);
    for (int k = 0; k < vertexCount; ++k) {
        MESHVERTEX v = vertices[k];
        // The stored vertices start without movement, so no position from the replaced mesh
        // carries over.
        v.previousPosition = v.position;
        // The three arrays have the same length, so one bound check covers them.
        m->uploadVertices[k] = m->animatedVertices[k] = m->vertices[k] = v;
    }
    if (faceCount > 0) std::copy(faces, faces + faceCount, m->faces.begin());
    MeshBufferWrite(m->vertexBuffer, vertices, static_cast<size_t>(vertexCount) * kMeshVertexStride);
    // With no faces the size is 0 and MeshBufferWrite returns before it touches the pointer, so
    // faces may be null here.
    MeshBufferWrite(m->indexBuffer, faces, static_cast<size_t>(faceCount) * kMeshFaceStride);
}

void iMeshVertexBufferReset(MD5MESH* mesh) {
    if (MeshRecord* m = Writable(mesh))
        MeshBufferWrite(m->vertexBuffer, m->vertices.data(),
                        static_cast<size_t>(m->vertexCount) * kMeshVertexStride);
}
