// The varyings of the mesh material family, the same from every stage that feeds a material pixel
// stage (vertex, geometry or domain); included after scene_path.glsl, whose OUT_MASKS adds the
// previous clip position and the instance's masks.
#define KE2_MESH_VARYINGS(dir)                                                                              \
    layout(location = 0) dir vec3 vWorldPosition;                                                           \
    layout(location = 1) dir vec3 vNormal;                                                                  \
    layout(location = 2) dir vec3 vTangent;                                                                 \
    layout(location = 3) dir vec3 vBinormal;                                                                \
    layout(location = 4) dir vec2 vTexcoord;                                                                \
    layout(location = 5) dir vec4 vColor;                                                                   \
    layout(location = 6) dir vec4 vClip;                                                                    \
    layout(location = 7) flat dir vec4 vLightLocation[4];                                                   \
    layout(location = 11) flat dir vec4 vLightColor[4];                                                     \
    layout(location = 15) flat dir int vLightCount;                                                        \
    KE2_PATH_VARYINGS(dir)
#if OUT_MASKS
// The previous frame's clip position and the instance's motion-blur and glow masks.
#define KE2_PATH_VARYINGS(dir)                                                                              \
    layout(location = 16) dir vec4 vPreviousClip;                                                           \
    layout(location = 17) flat dir vec2 vMasks
#else
#define KE2_PATH_VARYINGS(dir) const int vNoPathVaryings = 0
#endif

