// Shared pieces of the cloth and soft-body modules.
#include "physics/physx_deformable.h"

#include <algorithm>
#include <cstring>

// Supplies the arrays a simulation writes a deformable mesh into, and ties such a body to actors.
// The constructor points the mesh data at this object's own vectors and counters, so the vectors
// must not be resized afterwards. The three count methods read those counters back, cut to the
// room given. DeformableAttach returns a record of what it tied, and DeformableDetach needs that
// same list to untie it.
DeformableReceiveBuffers::DeformableReceiveBuffers(NxU32 vertexRoom, NxU32 indexRoom, bool withNormals,
                                                   bool withParents)
    : positions(vertexRoom), normals(withNormals ? vertexRoom : 0), indices(indexRoom),
      parentIndices(withParents ? vertexRoom : 0) {
    data.verticesPosBegin = positions.data();
    data.verticesPosByteStride = sizeof(NxVec3);
    data.maxVertices = vertexRoom;
    data.numVerticesPtr = &vertexCount;
    if (withNormals) {
        data.verticesNormalBegin = normals.data();
        data.verticesNormalByteStride = sizeof(NxVec3);
    }
    data.indicesBegin = indices.data();
    data.indicesByteStride = sizeof(NxU32);
    data.maxIndices = indexRoom;
    data.numIndicesPtr = &indexCount;
    if (withParents) {
        data.parentIndicesBegin = parentIndices.data();
        data.parentIndicesByteStride = sizeof(NxU32);
        data.maxParentIndices = vertexRoom;
        data.numParentIndicesPtr = &parentIndexCount;
    }
}

// With room for 100 vertices and a counter of 120 this gives 100, so a loop up to it stays inside
// positions.
NxU32 DeformableReceiveBuffers::Vertices() const {
    return std::min<NxU32>(vertexCount, static_cast<NxU32>(positions.size()));
}
NxU32 DeformableReceiveBuffers::Indices() const {
    return std::min<NxU32>(indexCount, static_cast<NxU32>(indices.size()));
}
NxU32 DeformableReceiveBuffers::ParentIndices() const {
    return std::min<NxU32>(parentIndexCount, static_cast<NxU32>(parentIndices.size()));
}

std::vector<DeformableAttachment> DeformableAttach(NxDeformable& body, PHYSXACTOR** actors, int count,
                                                   const bool* twoWay, bool firstShapeOnly) {
    std::vector<DeformableAttachment> attached;
    if (!actors || count < 1) return attached;
    // All handles are checked before the first attachment, so one bad handle leaves the body
    // untouched rather than half tied.
    for (int i = 0; i < count; ++i)
        if (!PhysxActorGet(actors[i])) return attached;
    for (int i = 0; i < count; ++i) {
        PhysxActorRecord* r = PhysxActorGet(actors[i]);
        DeformableAttachment a;
        a.actor = r->handle;
        a.runtimeActor = r->actor;
        if (firstShapeOnly) {
            if (r->actor->getNbShapes() > 0) a.shapes.push_back(r->actor->getShapes()[0]);
        } else {
            a.shapes.assign(r->shapes.begin(), r->shapes.end());
        }
        // A null twoWay makes every attachment one-way.
        const NxU32 flags = (twoWay && twoWay[i]) ? NxU32(NX_CLOTH_ATTACHMENT_TWOWAY) : 0u;
        for (const NxShape* s : a.shapes)
            if (s) body.attachToShape(s, flags);
        attached.push_back(std::move(a));
    }
    return attached;
}

void DeformableDetach(NxDeformable& body, std::vector<DeformableAttachment>& attached) {
    for (const DeformableAttachment& a : attached) {
        PhysxActorRecord* r = PhysxActorGet(ke2::HandleFromSlot<PHYSXACTOR>(a.actor));
        // A different runtime actor means the slot has been reused, and the stored shapes belong
        // to the old actor.
        if (!r || r->actor != a.runtimeActor) continue;
        // The stored pointer is only compared until it is found among the actor's current shapes,
        // since a shape may have been released in between.
        for (const NxShape* s : a.shapes)
            if (s && std::find(r->shapes.begin(), r->shapes.end(), s) != r->shapes.end())
                body.detachFromShape(s);
    }
    attached.clear();
}

void DeformablePathCopy(char* out, const std::string& path) {
    if (!out) return;
    // One byte is kept for the terminator: a path of 300 characters is cut to 259.
    const size_t n = std::min(path.size(), static_cast<size_t>(kDeformablePathBytes - 1));
    std::memcpy(out, path.data(), n);
    out[n] = '\0';
}
