// Mesh creation from buffers and the bounding-box meshes.
#include "core/device.h"
#include "mesh/mesh_notice.h"
#include "mesh/mesh_record.h"
#include "meshmender/meshmender.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Builds a mesh record from caller arrays: processor-side copies, dynamic GPU buffers, render
// states, bounds, one instance and two queries. iMeshFromBuffersCreate drives it, filling a
// reserved table slot and committing it near the end. A standalone mesh then gets a line box from
// MeshBoundingBoxCreate, which comes back through the same function with standalone off, so the
// nesting stops there. MeshBoundingBoxUpdate later moves that box along with its mesh's instances.
// Matrices use the row-vector order of D3DX: scale, then rotation, then translation.
D3DXMATRIX MeshWorldMatrix(const D3DXVECTOR3& scale, const D3DXQUATERNION& orientation,
                           const D3DXVECTOR3& location) {
    D3DXMATRIX s, r, t, out;
    D3DXMatrixScaling(&s, scale.x, scale.y, scale.z);
    D3DXMatrixRotationQuaternion(&r, &orientation);
    D3DXMatrixTranslation(&t, location.x, location.y, location.z);
    D3DXMatrixMultiply(&out, &s, &r);
    D3DXMatrixMultiply(&out, &out, &t);
    return out;
}

// The inverse transpose keeps normals perpendicular under uneven scale: a scale of (2, 1, 1) gives
// factors (0.5, 1, 1). A matrix without an inverse, such as one with a zero scale, falls back to
// its transpose.
D3DXMATRIX MeshNormalMatrix(const D3DXMATRIX& world) {
    D3DXMATRIX transposed, out;
    D3DXMatrixTranspose(&transposed, &world);
    if (!D3DXMatrixInverse(&out, nullptr, &transposed)) out = transposed;
    return out;
}

namespace {
// Translation sits in the fourth row, so it ends up in the w of the columns: a location of (5, 6,
// 7) puts 5, 6 and 7 in the w of columns 0, 1 and 2.
D3DXVECTOR4 Column(const D3DXMATRIX& m, int c) {
    return {m.m[0][c], m.m[1][c], m.m[2][c], m.m[3][c]};
}
} // namespace

MeshInstanceRecord MeshInstanceRecordFromInstance(const MeshInstanceState& inst) {
    MeshInstanceRecord r;
    MeshInstanceRecordInit(r);
    // Three columns are enough, because the fourth column of a scale, rotation and translation
    // matrix is (0, 0, 0, 1).
    for (int c = 0; c < 3; ++c) {
        r.worldColumns[c] = Column(inst.worldMatrix, c);
        r.previousWorldColumns[c] = Column(inst.previousWorldMatrix, c);
        r.normalColumns[c] = Column(inst.normalMatrix, c);
    }
    r.masks = {1, 1, 1, 1};
    r.clipPlane = {inst.clipPlane.a, inst.clipPlane.b, inst.clipPlane.c, inst.clipPlane.d};
    r.color = inst.color;
    return r;
}

ID3D11Buffer* MeshDynamicBufferCreate(UINT byteWidth, UINT bindFlags) {
    // Direct3D has no zero-sized buffers, so a mesh without faces ends up with a null index
    // buffer, which MeshBufferWrite accepts.
    if (!gD3DDevice || byteWidth == 0) return nullptr;
    D3D11_BUFFER_DESC d{};
    d.ByteWidth = byteWidth;
    d.Usage = D3D11_USAGE_DYNAMIC;
    d.BindFlags = bindFlags;
    d.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    ID3D11Buffer* buffer = nullptr;
    if (FAILED(gD3DDevice->CreateBuffer(&d, nullptr, &buffer))) return nullptr;
    return buffer;
}

void MeshBufferWrite(ID3D11Buffer* buffer, const void* data, size_t bytes) {
    if (!buffer || !gD3DDeviceContext || bytes == 0) return;
    D3D11_MAPPED_SUBRESOURCE mapped{};
    // The discard map drops the old contents, so every write must supply all the data to be drawn,
    // from the start of the buffer. The size is not compared with the buffer here; callers stay
    // within the capacity they created.
    if (FAILED(gD3DDeviceContext->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)) || !mapped.pData)
        return;
    std::memcpy(mapped.pData, data, bytes);
    gD3DDeviceContext->Unmap(buffer, 0);
}

void MeshStatesCreate(MeshRecord& m) {
    // The descriptions in the record must be filled before this call, since each state is created
    // from them as they stand.
    if (!gD3DDevice) return;
    gD3DDevice->CreateRasterizerState(&m.rasterizerDesc, &m.rasterizerState);
    gD3DDevice->CreateRasterizerState(&m.shadowRasterizerDesc, &m.shadowRasterizerState);
    gD3DDevice->CreateRasterizerState(&m.noCullRasterizerDesc, &m.noCullRasterizerState);
    gD3DDevice->CreateRasterizerState(&m.fourthRasterizerDesc, &m.fourthRasterizerState);
    gD3DDevice->CreateBlendState(&m.blendDesc, &m.blendState);
    gD3DDevice->CreateDepthStencilState(&m.depthStencilDesc, &m.depthStencilState);
}

namespace {

// Normals, texture coordinates, tangents and binormals from the tangent-space kit, into the
// caller's vertices (the first vertexCount entries of the kit's result are the caller's vertices).
void TangentSpaceCompute(MESHVERTEX* vertices, int vertexCount, const MESHFACE* faces, int faceCount,
                         bool useTangents, bool useBinormals, float smoothing) {
    std::vector<meshmender::Vertex> list(vertexCount);
    for (int i = 0; i < vertexCount; ++i) {
        const MESHVERTEX& v = vertices[i];
        // Only position and texture coordinate go in; normals already in the vertices have no
        // effect on the result.
        list[i].pos = {v.position.x, v.position.y, v.position.z};
        list[i].s = v.u;
        list[i].t = v.v;
    }
    std::vector<uint32_t> indices;
    indices.reserve(static_cast<size_t>(faceCount) * 3);
    for (int f = 0; f < faceCount; ++f)
        for (uint32_t k : faces[f].index)
            indices.push_back(k);
    std::vector<uint32_t> mapping;
    // The mapping and the index list are not copied back, so the faces keep their indices, and any
    // vertices the kit adds past vertexCount are dropped.
    meshmender::Mend(list, indices, mapping, meshmender::SmoothingOptions(smoothing));
    for (int i = 0; i < vertexCount; ++i) {
        MESHVERTEX& v = vertices[i];
        const meshmender::Vertex& k = list[i];
        // Normals and texture coordinates are replaced in every case; the two flags guard only
        // tangents and binormals.
        v.normal = {k.normal.x, k.normal.y, k.normal.z};
        v.u = k.s;
        v.v = k.t;
        if (useTangents) {
            v.tangent = {k.tangent.x, k.tangent.y, k.tangent.z};
            v.tangentW = 1.0f;
        }
        if (useBinormals) v.binormal = {k.binormal.x, k.binormal.y, k.binormal.z};
    }
}

} // namespace

MD5MESH* iMeshFromBuffersCreate(MESHVERTEX* vertices, int vertexCount, MESHFACE* faces, int faceCount,
                                bool computeTangentSpace, bool useComputedTangents, bool useComputedBinormals,
                                int vertexCopies, float smoothing, bool standalone) {
    // Runs before the argument checks, so it happens even for a call that then fails.
    MeshListChangeBegin();
    vertexCopies = std::max(vertexCopies, 1);
    // A mesh needs at least one vertex (its box starts from the first); faces are optional.
    if (!vertices || vertexCount < 1 || faceCount < 0 || (faceCount > 0 && !faces)) return nullptr;
    if (!gMeshTable.Allocated()) return nullptr;
    const int slot = gMeshTable.ReserveSlot();
    if (slot == 0) return nullptr;
    MeshRecord& m = gMeshTable.Slot(slot);

    m.vertexCount = vertexCount;
    m.faceCount = faceCount;
    m.vertexCopies = vertexCopies;
    // The copies enlarge the capacity, not the counts. With 100 vertices and 3 copies, the arrays
    // and the vertex buffer have room for 300 while vertexCount stays 100; iMeshBuffersResize
    // later works within that room.
    const size_t vertexCapacity = static_cast<size_t>(vertexCount) * vertexCopies;
    const size_t faceCapacity = static_cast<size_t>(faceCount) * vertexCopies;
    m.vertices.assign(vertexCapacity, MESHVERTEX{});
    m.faces.assign(faceCapacity, MESHFACE{});
    MeshStatesCreate(m);

    // Must come before the copy below, because it changes the caller's vertices and those are what
    // gets stored and uploaded.
    if (computeTangentSpace)
        TangentSpaceCompute(vertices, vertexCount, faces, faceCount, useComputedTangents,
                            useComputedBinormals, smoothing);
    for (int i = 0; i < vertexCount; ++i) {
        // The caller's array is changed too, and it is the source of the upload further down.
        vertices[i].previousPosition = vertices[i].position;
        m.vertices[i] = vertices[i];
    }
    if (faceCount > 0) std::copy(faces, faces + faceCount, m.faces.begin());
    // Taken after the vertices are filled, so all three arrays start equal and have the full
    // capacity.
    m.animatedVertices = m.vertices;
    m.uploadVertices = m.vertices;

    m.vertexBuffer = MeshDynamicBufferCreate(static_cast<UINT>(vertexCapacity * kMeshVertexStride),
                                             D3D11_BIND_VERTEX_BUFFER);
    MeshBufferWrite(m.vertexBuffer, vertices, static_cast<size_t>(vertexCount) * kMeshVertexStride);
    m.indexBuffer =
        MeshDynamicBufferCreate(static_cast<UINT>(faceCapacity * kMeshFaceStride), D3D11_BIND_INDEX_BUFFER);
    MeshBufferWrite(m.indexBuffer, faces, static_cast<size_t>(faceCount) * kMeshFaceStride);

    // Bounding sphere: the extremes start at the origin, so each axis range contains it.
    D3DXVECTOR3 lo(0, 0, 0), hi(0, 0, 0);
    for (int i = 0; i < vertexCount; ++i) {
        D3DXVec3Minimize(&lo, &lo, &vertices[i].position);
        D3DXVec3Maximize(&hi, &hi, &vertices[i].position);
    }
    // With vertices at x = 10 and x = 12 on the axis, the range is 0 to 12, so the centre is 6 and
    // the radius 6.
    const D3DXVECTOR3 centre = (lo + hi) * 0.5f;
    // Squared lengths are compared, so one square root at the end is enough.
    float radiusSq = 0.0f;
    for (int i = 0; i < vertexCount; ++i) {
        const D3DXVECTOR3 d = vertices[i].position - centre;
        radiusSq = std::max(radiusSq, D3DXVec3LengthSq(&d));
    }
    m.boundingSphereCentre = centre;
    m.boundingSphereRadius = std::sqrt(radiusSq);
    // Unlike the sphere, the box starts from the first vertex and so fits tightly: the same two
    // vertices give 10 to 12.
    D3DXVECTOR3 boxMin = vertices[0].position, boxMax = vertices[0].position;
    for (int i = 1; i < vertexCount; ++i) {
        D3DXVec3Minimize(&boxMin, &boxMin, &vertices[i].position);
        D3DXVec3Maximize(&boxMax, &boxMax, &vertices[i].position);
    }
    m.aabbMin = boxMin;
    m.aabbMax = boxMax;

    // Instance 0, hidden, at the origin.
    m.instances.assign(static_cast<size_t>(m.instanceCount), MeshInstanceState());
    MeshInstanceState& inst = m.instances[0];
    inst.boundingSphereCentre = centre;
    inst.boundingSphereRadius = m.boundingSphereRadius;
    inst.aabbMin = boxMin;
    inst.aabbMax = boxMax;
    // Zero angles give the identity rotation. It has to be set before the world matrix is built
    // from it.
    D3DXQuaternionRotationYawPitchRoll(&inst.orientation, 0, 0, 0);
    inst.previousOrientation = inst.orientation;
    inst.worldMatrix = MeshWorldMatrix(inst.scale, inst.orientation, inst.location);
    // Previous and shadow matrices start equal to the current one, so the first frame sees no
    // movement.
    inst.previousWorldMatrix = inst.shadowWorldMatrix = inst.worldMatrix;
    inst.normalMatrix = inst.shadowNormalMatrix = MeshNormalMatrix(inst.worldMatrix);
    MeshLightSearchEntriesBuild(m);

    m.instanceBuffer = MeshDynamicBufferCreate(static_cast<UINT>(m.instanceCount * kMeshInstanceStride),
                                               D3D11_BIND_VERTEX_BUFFER);
    std::vector<MeshInstanceRecord> records(static_cast<size_t>(m.instanceCount));
    for (auto& r : records)
        MeshInstanceRecordInit(r);
    // Instance 0 gets real data; any further records keep their initial values. The buffer is
    // written in one go because each write discards what was there.
    records[0] = MeshInstanceRecordFromInstance(inst);
    MeshBufferWrite(m.instanceBuffer, records.data(), records.size() * sizeof(MeshInstanceRecord));

    if (gD3DDevice) {
        D3D11_QUERY_DESC q{D3D11_QUERY_PIPELINE_STATISTICS, 0};
        // The flags record whether each query exists, so a failed creation doesn't fail the mesh.
        m.statisticsQueryCreated = SUCCEEDED(gD3DDevice->CreateQuery(&q, &m.statisticsQuery)) ? 1 : 0;
        q.Query = D3D11_QUERY_OCCLUSION;
        m.occlusionQueryCreated = SUCCEEDED(gD3DDevice->CreateQuery(&q, &m.occlusionQuery)) ? 1 : 0;
    }
    m.tessellationDistanceMode = m.tessellationConstantMode = 0;
    // Committed before the box is built, because that call reserves a slot of its own in the same
    // table.
    gMeshTable.CommitSlot(slot);

    // Callers that pass false set the name, part data and box themselves, and no Built notice is
    // sent for them here.
    if (standalone) {
        m.name = "Created From Buffers";
        m.partCount = 1;
        m.isSubPart = 0;
        m.weightCount = 1;
        m.boundingBoxMesh = MeshBoundingBoxCreate(boxMin, boxMax);
        // If the box could not be made, its handle is 0 and the mesh is still returned without
        // one.
        if (MeshRecord* box = MeshGet(m.boundingBoxMesh)) box->name = "Created From Buffers";
        MeshNoticeSend(MeshNotice::Built, slot);
    }
    return MeshHandle(slot);
}

namespace {
// The order of the corners is fixed: the edge list in MeshBoundingBoxCreate indexes it, and the
// per-instance aabbCorners follow it. Changing it means changing the edge list too.
void BoxCorners(const D3DXVECTOR3& a, const D3DXVECTOR3& b, D3DXVECTOR3 out[8]) {
    out[0] = {a.x, a.y, a.z};
    out[1] = {a.x, a.y, b.z};
    out[2] = {a.x, b.y, a.z};
    out[3] = {b.x, a.y, a.z};
    out[4] = {a.x, b.y, b.z};
    out[5] = {b.x, b.y, a.z};
    out[6] = {b.x, a.y, b.z};
    out[7] = {b.x, b.y, b.z};
}
} // namespace

int MeshBoundingBoxCreate(const D3DXVECTOR3& min, const D3DXVECTOR3& max) {
    D3DXVECTOR3 corners[8];
    BoxCorners(min, max, corners);
    MESHVERTEX vertices[8];
    for (int i = 0; i < 8; ++i) {
        vertices[i] = MESHVERTEX{};
        vertices[i].position = vertices[i].previousPosition = corners[i];
        vertices[i].normal = {0, 0, 1};
        vertices[i].tangent = {1, 1, 1};
        vertices[i].tangentW = 1.0f;
        vertices[i].binormal = {1, 1, 1};
    }
    // Twelve edges as pairs of corners: 0-1, 0-2 and 0-3 leave the minimum corner along z, y and
    // x, and 4-7, 5-7 and 6-7 meet at the maximum.
    static const uint32_t kEdges[24] = {0, 1, 0, 2, 0, 3, 1, 4, 1, 6, 2, 4,
                                        2, 5, 3, 5, 3, 6, 4, 7, 5, 7, 6, 7};
    MESHFACE faces[8];
    // The pairs are packed into face records only to fit the creation call: 24 indices fill 8
    // records of 3. A record is therefore not a triangle, and the indices make sense only when
    // drawn as lines.
    std::memcpy(faces, kEdges, sizeof(faces));
    // Tangent space is off because these records are no triangles, and standalone is off so that
    // the box doesn't get a box of its own.
    MD5MESH* box = iMeshFromBuffersCreate(vertices, 8, faces, 8, false, false, false, 1, 1.0f, false);
    MeshRecord* b = MeshGet(box);
    if (!b) return 0;
    b->isBoundingBoxMesh = 1;
    MeshNoticeSend(MeshNotice::DebugVisualBuilt, MeshSlot(box));
    return MeshSlot(box);
}

void MeshBoundingBoxUpdate(const D3DXVECTOR3& min, const D3DXVECTOR3& max, int mesh) {
    MeshRecord* m = MeshGet(mesh);
    if (!m) return;
    MeshRecord* b = MeshGet(m->boundingBoxMesh);
    if (!b) return;
    D3DXVECTOR3 corners[8];
    BoxCorners(min, max, corners);
    // The vertices matter only when the box is drawn, so they are skipped while it is hidden. The
    // instance corners below are updated either way.
    if (gAABBVisible)
        for (int k = 0; k < 8 && k < b->vertexCount; ++k)
            b->animatedVertices[k].position = corners[k];
    // The two meshes can differ in instance count; the smaller one keeps both arrays in range.
    const int n = std::min(b->instanceCount, m->instanceCount);
    for (int i = 0; i < n; ++i) {
        MeshInstanceState& bi = b->instances[i];
        const MeshInstanceState& mi = m->instances[i];
        bi.scale = mi.scale;
        bi.location = mi.location;
        bi.orientation = mi.orientation;
        // One rotation for the eight corners (iVectorRotate would build it for each).
        D3DXMATRIX turn;
        D3DXMatrixRotationQuaternion(&turn, &mi.orientation);
        for (int k = 0; k < 8; ++k) {
            // The cull value scales about the mesh's origin, not the box centre. Corner (1, 2, 3)
            // with cull value 1.5, scale (2, 1, 1), no rotation and location (10, 0, 0) becomes
            // (1.5, 3, 4.5), then (3, 3, 4.5), then (13, 3, 4.5).
            D3DXVECTOR3 c = corners[k] * mi.aabbCullValue;
            c = {c.x * mi.scale.x, c.y * mi.scale.y, c.z * mi.scale.z};
            // Scale, turn and move must keep this order, the same as in MeshWorldMatrix, or the
            // corners leave the drawn mesh.
            D3DXVec3TransformCoord(&c, &c, &turn);
            bi.aabbCorners[k] = c + mi.location;
        }
    }
    if (gAABBVisible)
        MeshBufferWrite(b->vertexBuffer, b->animatedVertices.data(),
                        static_cast<size_t>(b->vertexCount) * kMeshVertexStride);
}
