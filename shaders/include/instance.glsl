// The per-instance stream for vertex stages, included after common.glsl: the record an instance
// reads, honouring the input layout's step rate (rate r: r instances share a record; rate 0: every
// instance reads the draw's first).
#extension GL_ARB_shader_draw_parameters : require
layout(location = KE2_LOCATION_INSTANCE_STEP_RATE) in uint ke2InstanceStepRate;
uint ke2InstanceRecord() {
    uint step = ke2InstanceStepRate == 0u ? 0u : uint(gl_InstanceID) / ke2InstanceStepRate;
    return uint(gl_BaseInstanceARB) + step;
}
