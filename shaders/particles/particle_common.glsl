// The particle state row (80 bytes) as the compute step writes it and the drawing stages read it.
//   posKind    position, kind value (0, 1 or 2: which texture a particle shows)
//   life       age in seconds, alive (1 or 0), life span in seconds, the creation value
//   color      current colour
//   velSpin    velocity in world units a step, spin angle in degrees
//   scale      x the current half size of the quad
struct ParticleState {
    vec4 posKind;
    vec4 life;
    vec4 color;
    vec4 velSpin;
    vec4 scale;
};
