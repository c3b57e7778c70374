// The ocean simulator's two constant blocks (the map sizes, and the frame's time, choppiness and map
// size over patch length) as stage OCEAN_CONSTANT_STAGE sees them.
layout(std140, binding = KE2_CB_BINDING(OCEAN_CONSTANT_STAGE, 0)) uniform Immutable {
    uint mapSize;
    uint inWidth;
    uint outWidth;
    uint outHeight;
    uint xBlock;
    uint yBlock;
};
layout(std140, binding = KE2_CB_BINDING(OCEAN_CONSTANT_STAGE, 1)) uniform PerFrame {
    float time;
    float choppy;
    float sizeOverPatch;
};
