// The scene pass's extra outputs by scene path (SCENE_PATH 1..6), after the colour at location 0 and in
// this order: the motion mask (paths 2 and 6), the glow scene (2, 3, 5, 6) and the depth for ambient
// occlusion (4, 5, 6).
#if SCENE_PATH == 2 || SCENE_PATH == 6
#define OUT_MOTION 1
#else
#define OUT_MOTION 0
#endif
#if SCENE_PATH == 2 || SCENE_PATH == 3 || SCENE_PATH == 5 || SCENE_PATH == 6
#define OUT_GLOW 1
#else
#define OUT_GLOW 0
#endif
#if SCENE_PATH >= 4
#define OUT_DEPTH 1
#else
#define OUT_DEPTH 0
#endif
#if OUT_MOTION || OUT_GLOW
#define OUT_MASKS 1
#else
#define OUT_MASKS 0
#endif

#if KE2_STAGE == KE2_STAGE_PS
#include "scene_outputs.glsl"

// The depth target takes the window depth, which the ambient-occlusion pass linearises.
void SceneDepthWrite() {
#if OUT_DEPTH
    sceneDepth = vec4(gl_FragCoord.z, 0.0, 0.0, 1.0);
#endif
}
#endif
