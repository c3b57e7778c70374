// The 720-byte material constant block of every mesh pixel shader, at the offsets its setters write.
#define KE2_MATERIAL_BLOCK(stage, register)                                                                 \
    layout(std140, binding = KE2_CB_BINDING(stage, register)) uniform MaterialConstants {                  \
        layout(offset = 0, row_major) mat4 TextureRotation;                                                 \
        layout(offset = 64) vec4 DiffuseColor;                                                              \
        layout(offset = 80) vec4 ReflRefrColor;                                                             \
        layout(offset = 96) vec4 FogColor;                                                                  \
        layout(offset = 112) vec3 EyePosition;                                                              \
        layout(offset = 128) vec2 TextureScale1;                                                            \
        layout(offset = 136) vec2 TextureScale2;                                                            \
        layout(offset = 144) vec2 TextureScale3;                                                            \
        layout(offset = 152) vec2 TextureScale4;                                                            \
        layout(offset = 160) vec2 TexturePan1;                                                              \
        layout(offset = 168) vec2 TexturePan2;                                                              \
        layout(offset = 176) vec2 TexturePan3;                                                              \
        layout(offset = 184) vec2 TexturePan4;                                                              \
        layout(offset = 208) float SpecularPower;                                                           \
        layout(offset = 212) float ReflectionAmount;                                                        \
        layout(offset = 216) float RefractionAmount;                                                        \
        layout(offset = 220) float TextureBlendAB;                                                          \
        layout(offset = 224) float BumpScale;                                                               \
        layout(offset = 228) float FresnelBias;                                                             \
        layout(offset = 232) float FresnelScale;                                                            \
        layout(offset = 236) float FresnelPower;                                                            \
        layout(offset = 400) float AlphaTolerance;                                                          \
        layout(offset = 464) mat4 MirrorTextureMatrix;                                                      \
        layout(offset = 592, row_major) mat4 ViewMatrix;                                                    \
        layout(offset = 656) vec4 SubSurfaceColor;                                                          \
        layout(offset = 704) float SpecularShadowOcclusion;                                                 \
        layout(offset = 708) float ShadowFresnelFade;                                                       \
        layout(offset = 712) float MaterialReserved712;                                                     \
        layout(offset = 716) float MaterialReserved716;                                                     \
    }
