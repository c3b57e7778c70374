// The sprite, sky and debug family: one group, no fog or clip plane. The manifest picks
// SPRITE, SKY_BOX, SKY_DOME, DEBUG_COLOR or DEBUG_TEXTURE, and RENDER_CEM for the sky's cube-map pass.
// Sky and sprite texels are shown as they are; the debug colours are the instances' own.
#version 450
#extension GL_GOOGLE_include_directive : require
#include "common.glsl"
#include "mesh_common.glsl"

#if KE2_STAGE == KE2_STAGE_PS
#define VARYING_DIR in
#else
#define VARYING_DIR out
#endif
layout(location = 0) VARYING_DIR vec3 vDirection;
layout(location = 1) VARYING_DIR vec2 vTexcoord;
layout(location = 2) VARYING_DIR vec4 vColor;

#if KE2_STAGE == KE2_STAGE_VS
#extension GL_ARB_shader_draw_parameters : require
KE2_TRANSFORM_BLOCK(KE2_STAGE_VS, 0);
layout(location = KE2_LOCATION_POSITION) in vec3 inPosition;
layout(location = KE2_LOCATION_TEXCOORD0) in vec2 inTexcoord;
layout(std430, binding = KE2_INSTANCE_BUFFER_BINDING) readonly buffer MeshInstances {
    MeshInstance instances[];
};
#if defined(SPRITE)
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_VS, 1)) uniform SpriteConstants {
    vec2 ViewportSize;
};
#elif defined(SKY_BOX)
layout(std140, binding = KE2_CB_BINDING(KE2_STAGE_VS, 1)) uniform SkyConstants {
    layout(row_major) mat4 SkyRotation;
    vec3 SkyEyeLocation;
};
#endif
void main() {
    MeshInstance inst = instances[gl_BaseInstanceARB + gl_InstanceID];
    vec4 p = vec4(inPosition, 1.0);
    vec3 world = vec3(dot(p, inst.world[0]), dot(p, inst.world[1]), dot(p, inst.world[2]));
    vTexcoord = inTexcoord;
    vColor = vec4(inst.color.rgb, 1.0);
    vDirection = inPosition;
#if defined(SPRITE)
    // The viewport is 32 by 24 screen units; the quad is 1/16 of the viewport's half width a unit
    // (x / 16 and y / 12 arrive as the location), so y is stretched by 4/3 to keep units square on a
    // 4:3 viewport. The tile picks its cell of the texture's UV grid.
    vec2 placed = vec2(world.x, world.y * (4.0 / 3.0)) + inst.previousWorld[0].xy;
    gl_Position = vec4(placed, 0.0, 1.0);
    vec2 grid = max(inst.previousWorld[1].xy, vec2(1.0));
    vTexcoord = (inTexcoord + inst.previousWorld[1].zw) / grid;
    vColor = inst.color;
#elif defined(SKY_BOX)
    // Centred on the eye and turned by the sky's rotation; drawn at the far plane.
    vDirection = (vec4(inPosition, 0.0) * SkyRotation).xyz;
#if defined(RENDER_CEM)
    gl_Position = vec4(SkyEyeLocation + vDirection, 1.0);
#else
    // On the far plane, just inside it: the depth test passes against a cleared depth of 1.
    vec4 clip = vec4(SkyEyeLocation + vDirection, 1.0) * ViewProjection;
    gl_Position = vec4(clip.xy, clip.w * 0.999999, clip.w);
#endif
#else
#if defined(RENDER_CEM)
    gl_Position = vec4(world, 1.0);
#else
    gl_Position = vec4(world, 1.0) * ViewProjection;
#endif
#endif
}

#elif KE2_STAGE == KE2_STAGE_GS
layout(triangles) in;
layout(triangle_strip, max_vertices = 18) out;
KE2_CUBE_FACES_BLOCK(0);
layout(location = 0) in vec3 inDirection[];
layout(location = 1) in vec2 inTexcoord[];
layout(location = 2) in vec4 inColor[];
void main() {
    for (int face = 0; face < 6; ++face) {
        for (int i = 0; i < 3; ++i) {
            gl_Layer = face;
            vDirection = inDirection[i];
            vTexcoord = inTexcoord[i];
            vColor = inColor[i];
            vec4 clip = gl_in[i].gl_Position * FaceViewProjection[face];
            gl_Position = vec4(clip.xy, clip.w * 0.999999, clip.w);
            EmitVertex();
        }
        EndPrimitive();
    }
}

#elif KE2_STAGE == KE2_STAGE_PS
#if defined(SPRITE)
KE2_DIRECTIONAL_LIGHT_BLOCK(KE2_STAGE_PS, 0);
#endif
#if defined(SKY_BOX)
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 0)) uniform samplerCube sky;
#elif !defined(DEBUG_COLOR)
layout(binding = KE2_TEXTURE_UNIT(KE2_STAGE_PS, 0)) uniform sampler2D image;
#endif
layout(location = 0) out vec4 target;
// The scene pass's extra targets of the path, as the mesh materials write them: no motion of its own,
// no glow, and the depth for ambient occlusion.
#if defined(PATH)
#define SCENE_PATH PATH
#else
#define SCENE_PATH 1
#endif
#include "scene_path.glsl"
void PathTargetsWrite() {
#if OUT_MOTION
    motionMask = vec4(0.0, 0.0, 0.0, 1.0);
#endif
#if OUT_GLOW
    glowScene = vec4(0.0);
#endif
    SceneDepthWrite();
}
void main() {
    PathTargetsWrite();
#if defined(SKY_BOX)
    target = vec4(texture(sky, vDirection).rgb, 1.0);
#elif defined(SKY_DOME)
    target = vec4(texture(image, vTexcoord).rgb, 1.0);
#elif defined(DEBUG_COLOR)
    target = vColor;
#else
    target = texture(image, vTexcoord) * vColor;
#endif
}
#endif
