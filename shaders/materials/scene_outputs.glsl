// The pixel stage's extra scene outputs after the colour at location 0, in this order, each present
// when its flag (OUT_MOTION, OUT_GLOW, OUT_DEPTH, each 0 or 1) is set: the motion mask, the glow
// scene and the depth for ambient occlusion.
#if OUT_MOTION
layout(location = 1) out vec4 motionMask;
#endif
#if OUT_GLOW
layout(location = 1 + OUT_MOTION) out vec4 glowScene;
#endif
#if OUT_DEPTH
layout(location = 1 + OUT_MOTION + OUT_GLOW) out vec4 sceneDepth;
#endif
