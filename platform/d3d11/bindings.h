// The binding model: where each Direct3D register of each shader stage lands in OpenGL. Included by
// the layer (C++) and by every shader (GLSL), so it holds only macros and comments.
#ifndef KE2_D3D11_BINDINGS_H
#define KE2_D3D11_BINDINGS_H

// Stages, in D3D11_SHADER_STAGE order (the SPIR-V execution models use the same numbers).
#define KE2_STAGE_VS 0
#define KE2_STAGE_HS 1
#define KE2_STAGE_DS 2
#define KE2_STAGE_GS 3
#define KE2_STAGE_PS 4
#define KE2_STAGE_CS 5

// Constant buffer register b (0..13) of stage s: a std140 uniform block.
#define KE2_CB_BINDING(stage, b) (15 * (stage) + (b))

// Shader resource t (0..31) of stage s, a texture or a typed buffer: a texture unit. The sampler bound
// at sampler slot t of the same stage samples it (t 16..31: slot t - 16; an empty slot: Direct3D's
// default sampler, trilinear and clamped). A resource also bound as a render or depth target reads as
// unbound in that draw, as Direct3D unbinds it, except through a depth view bound read-only for the plane
// it reads (D3D11_DSV_READ_ONLY_DEPTH or _STENCIL): that plane stays readable and is not written.
#define KE2_TEXTURE_UNIT(stage, t) (32 * (stage) + (t))

// Shader resource t (0..7) of stage s that is a structured or raw buffer: a std430 storage block.
#define KE2_SRV_BUFFER_BINDING(stage, t) (8 * (stage) + (t))

// Unordered-access view u (0..7): structured and raw buffers are storage blocks, textures and typed
// buffers (a buffer view with a format: an imageBuffer) are image units. Compute has its own set; the
// pixel stage sees the ones bound with the render targets.
#define KE2_UAV_BUFFER_BINDING(stage, u) ((((stage) == KE2_STAGE_CS) ? 48 : 56) + (u))
#define KE2_UAV_IMAGE_UNIT(stage, u) ((((stage) == KE2_STAGE_CS) ? 0 : 8) + (u))

// The hidden counter of an append or counter view at u: a storage block holding one uint. Append is
// `items[atomicAdd(count, 1u)] = v`, consume `v = items[atomicAdd(count, uint(-1)) - 1u]`,
// IncrementCounter/DecrementCounter the same atomics. Compute and pixel stages share these bindings (a
// dispatch and a draw never run together); OpenGL offers 80 storage bindings, so there is no room for
// two sets.
#define KE2_UAV_COUNTER_BINDING(stage, u) (65 + (u))

// The per-instance stream of an input layout (its per-instance elements, one vertex-buffer slot) is not
// made of vertex attributes: the buffer bound at that slot is this storage block, and the vertex stage
// reads its record itself, gl_BaseInstance + gl_InstanceID / step rate (shaders/include/instance.glsl).
// The layout's step rate (of its first per-instance element) arrives as the constant attribute at
// KE2_LOCATION_INSTANCE_STEP_RATE, a uint no vertex buffer feeds.
#define KE2_INSTANCE_BUFFER_BINDING 64

// Per-vertex input elements, by semantic: the attribute location a vertex stage declares for each.
#define KE2_LOCATION_POSITION 0
#define KE2_LOCATION_POSITION_LAST 1
#define KE2_LOCATION_NORMAL 2
#define KE2_LOCATION_TEXCOORD0 3
#define KE2_LOCATION_TANGENT 4
#define KE2_LOCATION_BINORMAL 5
#define KE2_LOCATION_COLOR0 6
#define KE2_LOCATION_TEXCOORD1 7
#define KE2_LOCATION_TEXCOORD2 8
#define KE2_LOCATION_TEXCOORD3 9
#define KE2_LOCATION_COLOR1 10
#define KE2_LOCATION_POSITION1 11
#define KE2_LOCATION_INSTANCE_STEP_RATE 15

#endif
