// Cloth and soft bodies on Bullet's btSoftBody, in the scene's soft-rigid world. Cloth is a
// triangle mesh of mass-spring links (stretching, optional bending); soft bodies are tetrahedral
// meshes whose edges are links (volume kept by the links and the boundary's pressure-free
// shape). After every step the current vertices go into the application's NxMeshData buffers.
// Not built: tearing (the flag is kept, the mesh never splits), metal cores (attachToCore is
// refused), fluids and inter-collision (flags kept, no effect), hardware simulation.
#pragma once
#include "physx/nx_enums.h"

class NxActor;
class NxShape;
class NxScene;
class NxStream;
namespace nxdetail {
// Incomplete types are enough here, because the classes below hold just pointers to them.
struct ClothState;
struct ClothMeshState;
struct SoftBodyMeshState;
struct Access;
} // namespace nxdetail

// The bits start at 8, clear of the NxMeshFlags values (bits 0 to 2), so both sets can be combined
// in one word.
enum NxClothMeshFlags { NX_CLOTH_MESH_TEARABLE = 1 << 8, NX_CLOTH_MESH_WELD_VERTICES = 1 << 9 };
// Bits 1 to 5 mean the same here as in NxSoftBodyFlag, but from bit 6 on the two enums part ways.
// Bits 10 and 19 to 21 have no name.
enum NxClothFlag {
    NX_CLF_PRESSURE = 1 << 0,
    NX_CLF_STATIC = 1 << 1,
    NX_CLF_DISABLE_COLLISION = 1 << 2,
    NX_CLF_SELFCOLLISION = 1 << 3,
    NX_CLF_VISUALIZATION = 1 << 4,
    NX_CLF_GRAVITY = 1 << 5,
    NX_CLF_BENDING = 1 << 6,
    NX_CLF_BENDING_ORTHO = 1 << 7,
    NX_CLF_DAMPING = 1 << 8,
    NX_CLF_COLLISION_TWOWAY = 1 << 9,
    NX_CLF_TRIANGLE_COLLISION = 1 << 11,
    NX_CLF_TEARABLE = 1 << 12,
    NX_CLF_HARDWARE = 1 << 13,
    NX_CLF_COMDAMPING = 1 << 14,
    NX_CLF_VALIDBOUNDS = 1 << 15,
    NX_CLF_FLUID_COLLISION = 1 << 16,
    NX_CLF_DISABLE_DYNAMIC_CCD = 1 << 17,
    NX_CLF_ADHERE = 1 << 18,
    NX_CLF_INTER_COLLISION = 1 << 22,
};
// Not interchangeable with NxClothFlag: damping is 1 << 7 here but 1 << 8 there, where this enum
// has two-way collision.
enum NxSoftBodyFlag {
    NX_SBF_STATIC = 1 << 1,
    NX_SBF_DISABLE_COLLISION = 1 << 2,
    NX_SBF_SELFCOLLISION = 1 << 3,
    NX_SBF_VISUALIZATION = 1 << 4,
    NX_SBF_GRAVITY = 1 << 5,
    NX_SBF_VOLUME_CONSERVATION = 1 << 6,
    NX_SBF_DAMPING = 1 << 7,
    NX_SBF_COLLISION_TWOWAY = 1 << 8,
    NX_SBF_TEARABLE = 1 << 9,
    NX_SBF_HARDWARE = 1 << 10,
    NX_SBF_COMDAMPING = 1 << 11,
    NX_SBF_VALIDBOUNDS = 1 << 12,
    NX_SBF_FLUID_COLLISION = 1 << 13,
    NX_SBF_DISABLE_DYNAMIC_CCD = 1 << 14,
    NX_SBF_ADHERE = 1 << 15,
    NX_SBF_HARD_STRETCH_LIMITATION = 1 << 20,
};
// Both attachment enums use the same two values, which lets NxDeformable take one NxU32
// attachmentFlags for either kind.
enum NxClothAttachmentFlag { NX_CLOTH_ATTACHMENT_TWOWAY = 1 << 0, NX_CLOTH_ATTACHMENT_TEARABLE = 1 << 1 };
enum NxSoftBodyAttachmentFlag {
    NX_SOFTBODY_ATTACHMENT_TWOWAY = 1 << 0,
    NX_SOFTBODY_ATTACHMENT_TEARABLE = 1 << 1,
};

// Where the simulation writes a cloth's or soft body's current mesh after each step.
class NxMeshData {
  public:
    // The pointers refer to memory owned by the application, which must stay alive for as long as
    // the simulation writes to it. Strides count bytes from one element to the next, so positions
    // and normals interleaved in a 32-byte vertex both use 32.
    void* verticesPosBegin = nullptr;
    void* verticesNormalBegin = nullptr;
    NxI32 verticesPosByteStride = 0;
    NxI32 verticesNormalByteStride = 0;
    // The max fields are capacities given by value, while the actual counts travel through the
    // matching num...Ptr pointers.
    NxU32 maxVertices = 0;
    NxU32* numVerticesPtr = nullptr;
    void* indicesBegin = nullptr;
    NxI32 indicesByteStride = 0;
    NxU32 maxIndices = 0;
    NxU32* numIndicesPtr = nullptr;
    // In PhysX this array maps vertices created by tearing back to the vertex they came from; here
    // the mesh never splits.
    void* parentIndicesBegin = nullptr;
    NxI32 parentIndicesByteStride = 0;
    NxU32 maxParentIndices = 0;
    NxU32* numParentIndicesPtr = nullptr;
    NxU16* dirtyBufferFlagsPtr = nullptr;
    NxU32 flags = 0;
    // Assigning a fresh object keeps the member initialisers as the one source of defaults. It
    // forgets the buffer pointers without freeing the buffers.
    void setToDefault() { *this = NxMeshData(); }
    bool isValid() const;
};

class NxClothMeshDesc : public NxSimpleTriangleMesh {
  public:
    NxU32 vertexMassStrideBytes = 0;
    NxU32 vertexFlagStrideBytes = 0;
    const void* vertexMasses = nullptr;
    const void* vertexFlags = nullptr;
    NxReal weldingDistance = 0;
    // Also resets the fields inherited from NxSimpleTriangleMesh, since the whole object is
    // assigned.
    void setToDefault() { *this = NxClothMeshDesc(); }
    // Checks the triangle mesh part alone; masses, vertex flags and weldingDistance are not looked
    // at, so a true result says nothing about them.
    bool isValid() const { return NxSimpleTriangleMesh::isValid(); }
};

class NxSoftBodyMeshDesc {
  public:
    NxU32 numVertices = 0;
    NxU32 numTetrahedra = 0;
    NxU32 vertexStrideBytes = 0;
    // Bytes between tetrahedra. Tightly packed, that is 4 * 4 = 16 with 32-bit indices, or 4 * 2 =
    // 8 when NX_MF_16_BIT_INDICES is set.
    NxU32 tetrahedronStrideBytes = 0;
    const void* vertices = nullptr;
    const void* tetrahedra = nullptr; // four indices each
    NxU32 flags = 0;                  // NX_MF_16_BIT_INDICES
    NxU32 vertexMassStrideBytes = 0;
    NxU32 vertexFlagStrideBytes = 0;
    const void* vertexMasses = nullptr;
    const void* vertexFlags = nullptr;
    void setToDefault() { *this = NxSoftBodyMeshDesc(); }
    bool isValid() const;
};

class NxClothMesh {
  public:
    // The object is a thin handle over s_. Its constructor is private, so instances come from
    // nxdetail::Access, and a null s_ marks a handle whose mesh is gone.
    NxU32 getReferenceCount() const;
    NxU32 getNbVertices() const;
    NxU32 getNbTriangles() const;
    bool isReleased() const { return s_ == nullptr; }

  private:
    friend struct nxdetail::Access;
    NxClothMesh() = default;
    nxdetail::ClothMeshState* s_ = nullptr;
};

class NxSoftBodyMesh {
  public:
    // Follows the same handle scheme as NxClothMesh, with a state type of its own.
    NxU32 getReferenceCount() const;
    NxU32 getNbVertices() const;
    NxU32 getNbTetrahedra() const;
    bool isReleased() const { return s_ == nullptr; }

  private:
    friend struct nxdetail::Access;
    NxSoftBodyMesh() = default;
    nxdetail::SoftBodyMeshState* s_ = nullptr;
};

// Welds vertices closer than weldingDistance when NX_CLOTH_MESH_WELD_VERTICES is set.
bool NxCookClothMesh(const NxClothMeshDesc& desc, NxStream& stream);
bool NxCookSoftBodyMesh(const NxSoftBodyMeshDesc& desc, NxStream& stream);

class NxClothDesc {
  public:
    // Null by default, so a default descriptor names no mesh until the caller fills this in.
    // Copying a descriptor copies the pointer, not the mesh.
    NxClothMesh* clothMesh = nullptr;
    NxMat34 globalPose;
    NxReal thickness = 0.01f;
    NxReal density = 1; // mass per area
    NxReal bendingStiffness = 1;
    NxReal stretchingStiffness = 1;
    NxReal dampingCoefficient = 0.5f;
    NxReal friction = 0.5f;
    NxReal pressure = 1;
    NxReal tearFactor = 1.5f;
    NxReal collisionResponseCoefficient = 0.2f;
    NxReal attachmentResponseCoefficient = 0.2f;
    NxReal attachmentTearFactor = 1.5f;
    NxReal toFluidResponseCoefficient = 1;
    NxReal fromFluidResponseCoefficient = 1;
    NxReal minAdhereVelocity = 1;
    NxU32 solverIterations = 5;
    NxVec3 externalAcceleration;
    NxVec3 windAcceleration;
    // In seconds; the default works out at 0.4.
    NxReal wakeUpCounter = NX_SLEEP_INTERVAL;
    // No speed is negative, so -1 can't be a real threshold; in PhysX a negative value selects the
    // SDK's default.
    NxReal sleepLinearVelocity = -1;
    NxMeshData meshData;
    NxCollisionGroup collisionGroup = 0;
    NxGroupsMask groupsMask;
    // Gravity alone is on. Bending, damping and pressure have non-zero coefficients above, yet
    // their flags (NX_CLF_BENDING, NX_CLF_DAMPING, NX_CLF_PRESSURE) start cleared.
    NxU32 flags = NX_CLF_GRAVITY;
    NxReal selfCollisionThickness = 0.01f;
    void* userData = nullptr;
    const char* name = nullptr;
    void setToDefault() { *this = NxClothDesc(); }
    bool isValid() const;
};

class NxSoftBodyDesc {
  public:
    NxSoftBodyMesh* softBodyMesh = nullptr;
    NxMat34 globalPose;
    NxReal particleRadius = 0.1f;
    // Per volume, unlike the per-area density of NxClothDesc, so a value tuned for one doesn't
    // carry over to the other.
    NxReal density = 1; // mass per volume
    NxReal volumeStiffness = 1;
    NxReal stretchingStiffness = 1;
    NxReal dampingCoefficient = 0.5f;
    NxReal friction = 0.5f;
    NxReal tearFactor = 1.5f;
    NxReal collisionResponseCoefficient = 0.2f;
    NxReal attachmentResponseCoefficient = 0.2f;
    NxReal attachmentTearFactor = 1.5f;
    NxReal toFluidResponseCoefficient = 1;
    NxReal fromFluidResponseCoefficient = 1;
    NxReal minAdhereVelocity = 1;
    NxReal hardStretchLimitationFactor = 1;
    NxU32 solverIterations = 5;
    NxVec3 externalAcceleration;
    NxReal wakeUpCounter = NX_SLEEP_INTERVAL;
    NxReal sleepLinearVelocity = -1;
    NxMeshData meshData;
    NxCollisionGroup collisionGroup = 0;
    NxGroupsMask groupsMask;
    // Equals 32 + 64 = 96. The same number read as NxClothFlag would mean gravity and bending, so
    // never copy flags between the two descriptors.
    NxU32 flags = NX_SBF_GRAVITY | NX_SBF_VOLUME_CONSERVATION;
    NxReal selfCollisionThickness = 0.01f;
    void* userData = nullptr;
    const char* name = nullptr;
    void setToDefault() { *this = NxSoftBodyDesc(); }
    bool isValid() const;
};

// What cloth and soft bodies share: the Bullet soft body behind them.
class NxDeformable {
  public:
    NxScene& getScene() const;
    NxU32 getNumberOfParticles() const;
    NxVec3 getPosition(NxU32 vertexId) const; // world position of a mesh vertex
    void setExternalAcceleration(const NxVec3& acceleration);
    NxVec3 getExternalAcceleration() const;
    void setGroupsMask(const NxGroupsMask& mask);
    NxGroupsMask getGroupsMask() const;
    void setFriction(NxReal friction);
    NxReal getFriction() const;
    void setDampingCoefficient(NxReal k);
    void setStretchingStiffness(NxReal k);
    void setSolverIterations(NxU32 iterations);
    void setCollisionResponseCoefficient(NxReal k);
    void setAttachmentResponseCoefficient(NxReal k);
    void setTearFactor(NxReal factor);
    void setSelfCollisionThickness(NxReal thickness);
    void setToFluidResponseCoefficient(NxReal k);
    void setFromFluidResponseCoefficient(NxReal k);
    void setMinAdhereVelocity(NxReal v);
    // Takes a plain number, so the compiler can't tell which enum it came from. Use NX_CLF_* on a
    // cloth and NX_SBF_* on a soft body: NX_CLF_DAMPING (256) on a soft body would read as
    // NX_SBF_COLLISION_TWOWAY.
    void setFlags(NxU32 flags);
    NxU32 getFlags() const;
    // Ties every vertex inside the shape to its actor (a static shape fixes them in place).
    void attachToShape(const NxShape* shape, NxU32 attachmentFlags);
    void attachToCollidingShapes(NxU32 attachmentFlags);
    void detachFromShape(const NxShape* shape);
    void attachVertexToGlobalPosition(NxU32 vertexId, const NxVec3& pos);
    void freeVertex(NxU32 vertexId);
    // Pushes the vertices within radius of the position (modes as NxForceMode).
    void addForceAtPos(const NxVec3& position, NxReal magnitude, NxReal radius, NxForceMode mode = NX_FORCE);
    void addForceAtVertex(const NxVec3& force, NxU32 vertexId, NxForceMode mode = NX_FORCE);
    void putToSleep();
    void wakeUp(NxReal wakeCounterValue = NX_SLEEP_INTERVAL);
    bool isSleeping() const;
    // Returns a copy: editing it changes nothing until it is handed to setMeshData, although its
    // pointers still address the same application buffers.
    NxMeshData getMeshData() const;
    void setMeshData(const NxMeshData& data);
    bool isReleased() const { return s_ == nullptr; }
    void* userData = nullptr;

  protected:
    friend struct nxdetail::Access;
    NxDeformable() = default;
    // Soft bodies use ClothState as well. Neither subclass adds a field, so data that concerns
    // just one kind has to live in that shared state.
    nxdetail::ClothState* s_ = nullptr;
};

class NxCloth : public NxDeformable {
  public:
    NxClothMesh* getClothMesh() const;
    void setWindAcceleration(const NxVec3& acceleration);
    NxVec3 getWindAcceleration() const;
    void setPressure(NxReal pressure);
    NxReal getPressure() const;
    void setThickness(NxReal thickness);
    NxReal getThickness() const;
    void setBendingStiffness(NxReal k);
    NxReal getBendingStiffness() const;
    // Metal cloth is not built here: always false, the actor is left as it is.
    bool attachToCore(NxActor* actor, NxReal impulseThreshold, NxReal penetrationDepth = 0,
                      NxReal maxDeformationDistance = 0);
    // Constant because the mesh never splits, even with NX_CLF_TEARABLE set.
    bool isTeared() const { return false; }
};

class NxSoftBody : public NxDeformable {
  public:
    // The return type ties this class to tetrahedral meshes; triangle meshes belong to
    // NxCloth::getClothMesh.
    NxSoftBodyMesh* getSoftBodyMesh() const;
    void setVolumeStiffness(NxReal k);
    NxReal getVolumeStiffness() const;
    void setParticleRadius(NxReal r);
    NxReal getParticleRadius() const;
};
