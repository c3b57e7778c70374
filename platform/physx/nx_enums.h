// Flags and enumerations of the PhysX-shaped layer. Where the engine passes or stores a number
// (pair flags 142, shape flag 8192, scene flag 0x100, trigger bits 1/2/4, force modes 0-5, ...),
// the value here is PhysX 2.8's.
#pragma once
#include "physx/nx_foundation.h"

typedef NxU16 NxMaterialIndex;
typedef NxU16 NxCollisionGroup; // 0 .. 31
typedef NxU16 NxActorGroup;
typedef NxU16 NxDominanceGroup;

// Packs 2.8.4 with one byte per part, giving 0x02080400 with the lowest byte zero. The major
// number sits highest, so comparing two such values as integers orders the versions.
constexpr NxU32 NX_PHYSICS_SDK_VERSION = (2u << 24) | (8u << 16) | (4u << 8);
// Matches the width of NxU32, which lets a mask such as activeGroups in NxController::move hold
// one bit per group. More groups would no longer fit such masks.
constexpr NxU32 NX_NUM_COLLISION_GROUPS = 32;
// Twenty steps of 0.02 seconds, or 0.4 seconds.
constexpr NxReal NX_SLEEP_INTERVAL = 20.0f * 0.02f; // default wake counter, in seconds

enum NxSDKCreateError {
    NXCE_NO_ERROR = 0,
    NXCE_PHYSX_NOT_FOUND = 1,
    NXCE_WRONG_VERSION = 2,
    NXCE_DESCRIPTOR_INVALID = 3,
    NXCE_CONNECTION_ERROR = 4,
    NXCE_RESET_ERROR = 5,
    NXCE_IN_USE_ERROR = 6,
    NXCE_BUNDLE_ERROR = 7,
};

enum NxSDKCreationFlag {
    NX_SDKF_NO_HARDWARE = 1 << 1,
};

enum NxHWVersion { NX_HW_VERSION_NONE = 0, NX_HW_VERSION_ATHENA_1_0 = 1 };

// Values are implicit and count up from 0, so inserting or reordering an entry renumbers those
// after it.
enum NxParameter {
    NX_PENALTY_FORCE,
    NX_SKIN_WIDTH,
    NX_DEFAULT_SLEEP_LIN_VEL_SQUARED,
    NX_DEFAULT_SLEEP_ANG_VEL_SQUARED,
    NX_BOUNCE_THRESHOLD,
    NX_DYN_FRICT_SCALING,
    NX_STA_FRICT_SCALING,
    NX_MAX_ANGULAR_VELOCITY,
    NX_CONTINUOUS_CD,
    NX_VISUALIZATION_SCALE,
    NX_ADAPTIVE_FORCE,
    NX_COLL_VETO_JOINTED,
    NX_TRIGGER_TRIGGER_CALLBACK,
    NX_CCD_EPSILON,
    NX_SOLVER_CONVERGENCE_THRESHOLD,
    NX_BBOX_NOISE_LEVEL,
    NX_DEFAULT_SLEEP_ENERGY,
    // Not a parameter but their number, 17; it must stay last to be right.
    NX_PARAMS_NUM_VALUES,
};

// Shares the NX_SF_ prefix with NxShapeFlag, but the bits differ in meaning: 1 << 8 is
// NX_SF_SEQUENTIAL_PRIMARY here and NX_SF_FLUID_DRAIN there. Both convert silently to integers, so
// a mix-up compiles.
enum NxSceneFlags {
    NX_SF_DISABLE_SSE = 1 << 0,
    NX_SF_DISABLE_COLLISIONS = 1 << 1,
    NX_SF_SIMULATE_SEPARATE_THREAD = 1 << 2,
    NX_SF_ENABLE_MULTITHREAD = 1 << 3,
    NX_SF_ENABLE_ACTIVETRANSFORMS = 1 << 4,
    NX_SF_RESTRICTED_SCENE = 1 << 5,
    NX_SF_DISABLE_SCENE_MUTEX = 1 << 6,
    NX_SF_FORCE_CONE_FRICTION = 1 << 7,
    NX_SF_SEQUENTIAL_PRIMARY = 1 << 8,
    NX_SF_FLUID_PERFORMANCE_HINT = 1 << 9,
};

enum NxSimulationType { NX_SIMULATION_SW = 0, NX_SIMULATION_HW = 1 };

enum NxTimeStepMethod { NX_TIMESTEP_FIXED = 0, NX_TIMESTEP_VARIABLE = 1, NX_TIMESTEP_INHERIT = 2 };

enum NxSimulationStatus {
    NX_RIGID_BODY_FINISHED = 1 << 0,
    // The same bit as NX_RIGID_BODY_FINISHED, so a test can't tell the two apart.
    NX_ALL_FINISHED = 1 << 0,
    NX_PRIMARY_FINISHED = 1 << 1,
};

enum NxShapeType {
    NX_SHAPE_PLANE = 0,
    NX_SHAPE_SPHERE = 1,
    NX_SHAPE_BOX = 2,
    NX_SHAPE_CAPSULE = 3,
    NX_SHAPE_WHEEL = 4,
    NX_SHAPE_CONVEX = 5,
    NX_SHAPE_MESH = 6,
    NX_SHAPE_HEIGHTFIELD = 7,
    // Equals 8 as long as the types above run from 0 without gaps, which makes it usable as the
    // size of a table indexed by type.
    NX_SHAPE_COUNT,
};

enum NxShapeFlag {
    NX_TRIGGER_ON_ENTER = 1 << 0,
    NX_TRIGGER_ON_LEAVE = 1 << 1,
    NX_TRIGGER_ON_STAY = 1 << 2,
    // The three trigger bits together, 7. Test with & against zero to find a shape with any of
    // them; comparing for equality misses one that has just the enter bit.
    NX_TRIGGER_ENABLE = NX_TRIGGER_ON_ENTER | NX_TRIGGER_ON_LEAVE | NX_TRIGGER_ON_STAY,
    NX_SF_VISUALIZATION = 1 << 3,
    NX_SF_DISABLE_COLLISION = 1 << 4,
    NX_SF_FEATURE_INDICES = 1 << 5,
    NX_SF_DISABLE_RAYCASTING = 1 << 6,
    NX_SF_POINT_CONTACT_FORCE = 1 << 7,
    NX_SF_FLUID_DRAIN = 1 << 8,
    NX_SF_FLUID_DISABLE_COLLISION = 1 << 10,
    NX_SF_FLUID_TWOWAY = 1 << 11,
    NX_SF_DISABLE_RESPONSE = 1 << 12,
    // This is the 8192 named at the top; bit 9 is skipped further up.
    NX_SF_DYNAMIC_DYNAMIC_CCD = 1 << 13,
    NX_SF_DISABLE_SCENE_QUERIES = 1 << 14,
    NX_SF_CLOTH_DRAIN = 1 << 15,
    NX_SF_CLOTH_DISABLE_COLLISION = 1 << 16,
    NX_SF_CLOTH_TWOWAY = 1 << 17,
    NX_SF_SOFTBODY_DRAIN = 1 << 18,
    NX_SF_SOFTBODY_DISABLE_COLLISION = 1 << 19,
    NX_SF_SOFTBODY_TWOWAY = 1 << 20,
};

// Status bit handed to NxUserTriggerReport::onTrigger (one of enter, leave, stay).
typedef NxShapeFlag NxTriggerFlag;

enum NxActorFlag {
    NX_AF_DISABLE_COLLISION = 1 << 0,
    NX_AF_DISABLE_RESPONSE = 1 << 1,
    NX_AF_LOCK_COM = 1 << 2,
    NX_AF_FLUID_DISABLE_COLLISION = 1 << 3,
    NX_AF_CONTACT_MODIFICATION = 1 << 4,
    NX_AF_FORCE_CONE_FRICTION = 1 << 5,
    NX_AF_USER_ACTOR_PAIR_FILTERING = 1 << 6,
};

enum NxBodyFlag {
    NX_BF_DISABLE_GRAVITY = 1 << 0,
    NX_BF_FROZEN_POS_X = 1 << 1,
    NX_BF_FROZEN_POS_Y = 1 << 2,
    NX_BF_FROZEN_POS_Z = 1 << 3,
    NX_BF_FROZEN_ROT_X = 1 << 4,
    NX_BF_FROZEN_ROT_Y = 1 << 5,
    NX_BF_FROZEN_ROT_Z = 1 << 6,
    // The masks nest: positions are 2 + 4 + 8 = 14, rotations 16 + 32 + 64 = 112, and NX_BF_FROZEN
    // is 126. A non-zero & means some axis is frozen; only equality with the mask means all are.
    NX_BF_FROZEN_POS = NX_BF_FROZEN_POS_X | NX_BF_FROZEN_POS_Y | NX_BF_FROZEN_POS_Z,
    NX_BF_FROZEN_ROT = NX_BF_FROZEN_ROT_X | NX_BF_FROZEN_ROT_Y | NX_BF_FROZEN_ROT_Z,
    NX_BF_FROZEN = NX_BF_FROZEN_POS | NX_BF_FROZEN_ROT,
    NX_BF_KINEMATIC = 1 << 7,
    NX_BF_VISUALIZATION = 1 << 8,
    NX_BF_FILTER_SLEEP_VEL = 1 << 10,
    NX_BF_ENERGY_SLEEP_TEST = 1 << 11,
};

// Flags add up: the 142 named at the top is 128 + 8 + 4 + 2, that is forces, touch, end touch and
// start touch.
enum NxContactPairFlag {
    NX_IGNORE_PAIR = 1 << 0,
    NX_NOTIFY_ON_START_TOUCH = 1 << 1,
    NX_NOTIFY_ON_END_TOUCH = 1 << 2,
    NX_NOTIFY_ON_TOUCH = 1 << 3,
    NX_NOTIFY_ON_IMPACT = 1 << 4,
    NX_NOTIFY_ON_ROLL = 1 << 5,
    NX_NOTIFY_ON_SLIDE = 1 << 6,
    NX_NOTIFY_FORCES = 1 << 7,
    // Despite the name it leaves out NX_NOTIFY_FORCES: the sum is 126, so forces (128) must be
    // added separately.
    NX_NOTIFY_ALL = NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_END_TOUCH | NX_NOTIFY_ON_TOUCH |
                    NX_NOTIFY_ON_IMPACT | NX_NOTIFY_ON_ROLL | NX_NOTIFY_ON_SLIDE,
};

// In PhysX, force and acceleration act over the time step, while impulse and velocity change act
// at once; acceleration and velocity change ignore mass. On a mass of 2, an impulse of 10 adds a
// speed of 5, a velocity change of 10 adds 10.
enum NxForceMode {
    NX_FORCE = 0,
    NX_IMPULSE = 1,
    NX_VELOCITY_CHANGE = 2,
    NX_SMOOTH_IMPULSE = 3,
    NX_SMOOTH_VELOCITY_CHANGE = 4,
    NX_ACCELERATION = 5,
};

// Group-mask filter: two shapes meet when ((G0 op0 K0) op2 (G1 op1 K1)) has a bit set == filter bool.
enum NxFilterOp {
    // Example with AND for op0 and op1 and OR for op2: G0 = 6, K0 = 3, G1 = 8, K1 = 1 give 2 | 0 =
    // 2. A bit is set, so the shapes meet if the filter bool is true.
    NX_FILTEROP_AND = 0,
    NX_FILTEROP_OR = 1,
    NX_FILTEROP_XOR = 2,
    NX_FILTEROP_NAND = 3,
    NX_FILTEROP_NOR = 4,
    NX_FILTEROP_NXOR = 5,
    NX_FILTEROP_SWAP_AND = 6,
};

// NX_ALL_SHAPES is written as a literal 3, so a further bit would not join it by itself.
enum NxShapesType { NX_STATIC_SHAPES = 1 << 0, NX_DYNAMIC_SHAPES = 1 << 1, NX_ALL_SHAPES = 3 };

enum NxRaycastBit {
    NX_RAYCAST_SHAPE = 1 << 0,
    NX_RAYCAST_IMPACT = 1 << 1,
    NX_RAYCAST_NORMAL = 1 << 2, // smooth normal on triangle meshes
    NX_RAYCAST_FACE_INDEX = 1 << 3,
    NX_RAYCAST_DISTANCE = 1 << 4,
    NX_RAYCAST_UV = 1 << 5,
    NX_RAYCAST_FACE_NORMAL = 1 << 6, // the hit triangle's own normal
    NX_RAYCAST_MATERIAL = 1 << 7,
};

// For 0.2 and 0.6 the modes give 0.4, 0.2, 0.12 and 0.6 in the order listed.
enum NxCombineMode { NX_CM_AVERAGE = 0, NX_CM_MIN = 1, NX_CM_MULTIPLY = 2, NX_CM_MAX = 3 };

enum NxMaterialFlag {
    NX_MF_ANISOTROPIC = 1 << 0,
    NX_MF_DISABLE_FRICTION = 1 << 4,
    NX_MF_DISABLE_STRONG_FRICTION = 1 << 5,
};

enum NxMeshShapeFlag { NX_MESH_SMOOTH_SPHERE_COLLISIONS = 1 << 0, NX_MESH_DOUBLE_SIDED = 1 << 1 };

enum NxMeshPagingMode { NX_MESH_PAGING_MANUAL = 0, NX_MESH_PAGING_FALLBACK = 1, NX_MESH_PAGING_AUTO = 2 };

// Shares the NX_MF_ prefix with NxMaterialFlag, where the value 1 means anisotropic rather than
// flipped normals.
enum NxMeshFlags { NX_MF_FLIPNORMALS = 1 << 0, NX_MF_16_BIT_INDICES = 1 << 1, NX_MF_HARDWARE_MESH = 1 << 2 };

// The first two bits agree with NxMeshFlags, but bit 2 does not: it asks for a computed hull here
// and marks a hardware mesh there.
enum NxConvexFlags {
    NX_CF_FLIPNORMALS = 1 << 0,
    NX_CF_16_BIT_INDICES = 1 << 1,
    NX_CF_COMPUTE_CONVEX = 1 << 2,
    NX_CF_INFLATE_CONVEX = 1 << 3,
    NX_CF_USE_LEGACY_COOKER = 1 << 4,
    NX_CF_USE_UNCOMPRESSED_NORMALS = 1 << 5,
};

// The values 0 to 2 follow the x, y, z order and can serve as a component index;
// NX_NOT_HEIGHTFIELD (255) can't and must be ruled out first.
enum NxHeightFieldAxis { NX_X = 0, NX_Y = 1, NX_Z = 2, NX_NOT_HEIGHTFIELD = 0xff };

enum NxInternalArray {
    NX_ARRAY_TRIANGLES,
    NX_ARRAY_VERTICES,
    NX_ARRAY_NORMALS,
    NX_ARRAY_HULL_VERTICES,
    NX_ARRAY_HULL_POLYGONS,
    NX_ARRAY_TRIANGLES_REMAP,
};

// NX_FORMAT_NODATA is 0, so a zeroed format reads as no data.
enum NxInternalFormat { NX_FORMAT_NODATA, NX_FORMAT_FLOAT, NX_FORMAT_BYTE, NX_FORMAT_SHORT, NX_FORMAT_INT };

enum NxCapsuleShapeFlag { NX_SWEPT_SHAPE = 1 << 0 };

enum NxForceFieldCoordinates { NX_FFC_CARTESIAN, NX_FFC_SPHERICAL, NX_FFC_CYLINDRICAL, NX_FFC_TOROIDAL };

enum NxForceFieldShapeGroupFlags { NX_FFSG_EXCLUDE_GROUP = 1 << 0 };

enum NxForceFieldType { NX_FF_TYPE_GRAVITATIONAL, NX_FF_TYPE_OTHER, NX_FF_TYPE_NO_INTERACTION };

// One bit for each kind of target, so several can be combined; bits 0 to 4 have no name here.
enum NxForceFieldFlags {
    NX_FFF_VOLUMETRIC_SCALING_FLUID = 1 << 5,
    NX_FFF_VOLUMETRIC_SCALING_CLOTH = 1 << 6,
    NX_FFF_VOLUMETRIC_SCALING_SOFTBODY = 1 << 7,
    NX_FFF_VOLUMETRIC_SCALING_RIGIDBODY = 1 << 8,
};
