// What the mesh shader families share: the draw constant buffers, the mesh vertex layout with its
// instance records, and the colour-space helpers (textures and outputs are sRGB, light sums linear).

// TransformConstants (848 bytes). D3DX matrices arrive row-major and multiply row vectors.
#define KE2_TRANSFORM_BLOCK(stage, register)                                                                \
    layout(std140, binding = KE2_CB_BINDING(stage, register)) uniform TransformConstants {                 \
        layout(row_major) mat4 World;                                                                       \
        layout(row_major) mat4 WorldInverseTranspose;                                                       \
        layout(row_major) mat4 View;                                                                        \
        layout(row_major) mat4 ViewInverse;                                                                 \
        layout(row_major) mat4 Projection;                                                                  \
        layout(row_major) mat4 ProjectionInverse;                                                           \
        layout(row_major) mat4 ViewProjection;                                                              \
        layout(row_major) mat4 ViewProjectionPrevious;                                                      \
        layout(row_major) mat4 WorldViewProjection;                                                         \
        layout(row_major) mat4 WorldViewProjectionPrevious;                                                 \
        layout(row_major) mat4 ScreenTextureMatrix;                                                         \
        vec4 CameraPosition;                                                                                \
        vec4 CameraBackDirection;                                                                           \
        vec4 TessellationFactors[2];                                                                        \
        vec4 FrustumPlanes[4];                                                                              \
        vec4 FogAndDisplacement;                                                                            \
    }

// DirectionalLightConstants (208 bytes): direction (w 1), colour and a third value per light.
#define KE2_DIRECTIONAL_LIGHT_BLOCK(stage, register)                                                        \
    layout(std140, binding = KE2_CB_BINDING(stage, register)) uniform DirectionalLightConstants {          \
        vec4 LightDirection[4];                                                                             \
        vec4 LightColor[4];                                                                                 \
        vec4 LightExtra[4];                                                                                 \
        int LightCount;                                                                                     \
    }

// The cube-map pass's geometry-stage buffer: the six faces' view-projection matrices and the value
// after them.
#define KE2_CUBE_FACES_BLOCK(register)                                                                      \
    layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_GS, register)) uniform CubeFaces {                   \
        layout(row_major) mat4 FaceViewProjection[6];                                                       \
        vec4 CubeExtra;                                                                                     \
    }

// The per-instance record of the mesh layout (416 bytes, WORLD0 .. WORLD24 and COLOR).
struct MeshInstance {
    vec4 world[3];          // columns of the world matrix
    vec4 previousWorld[3];  // sprites: location and tile count, UV grid and position
    vec4 normalMatrix[3];   // columns of the inverse transposed world matrix
    vec4 masks;             // tessellation factor, motion-blur mask, glow mask, shadow halo bias
    vec4 clipPlane;
    vec4 lightLocation[4];  // xyz location of point-light slots 0-3
    vec4 lightColor[4];     // xyz colour
    vec4 lightThird;
    vec4 lightRange;
    vec4 lightFallOff;
    uvec4 lightCountSpot;   // x: filled slots
    vec4 spot2;
    vec4 spot3;
    vec4 color;
};

// The mesh layout's per-vertex inputs and its instance records, for the vertex stages of the material
// families, and the columns of an instance matrix applied to a direction.
#define KE2_MESH_VERTEX_INPUTS                                                                              \
    layout(location = KE2_LOCATION_POSITION) in vec3 inPosition;                                            \
    layout(location = KE2_LOCATION_POSITION_LAST) in vec3 inPositionLast;                                   \
    layout(location = KE2_LOCATION_NORMAL) in vec3 inNormal;                                                \
    layout(location = KE2_LOCATION_TEXCOORD0) in vec2 inTexcoord;                                           \
    layout(location = KE2_LOCATION_TANGENT) in vec4 inTangent;                                              \
    layout(location = KE2_LOCATION_BINORMAL) in vec3 inBinormal;                                            \
    layout(std430, binding = KE2_INSTANCE_BUFFER_BINDING) readonly buffer MeshInstances {                   \
        MeshInstance instances[];                                                                           \
    }
vec3 InstanceDirection(vec3 v, vec4 columns[3]) {
    return vec3(dot(v, columns[0].xyz), dot(v, columns[1].xyz), dot(v, columns[2].xyz));
}

vec3 SrgbToLinear(vec3 c) {
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), greaterThan(c, vec3(0.04045)));
}
vec3 LinearToSrgb(vec3 c) {
    c = max(c, vec3(0.0));
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, greaterThan(c, vec3(0.0031308)));
}
