// Where the material parameter setters keep what the material block does not hold: the order of a
// mesh's tessellation constants, as the draw constants pass them on.
#pragma once

enum TessellationConstantIndex {
    kTessellationFrustumCull = 0,
    kTessellationBackFaceCull = 1,
    kTessellationEdgeSilhouette = 2,
    kTessellationUnused = 3,
    kTessellationLod = 4,      // two values
    kTessellationLodRange = 6, // two values
    kTessellationDisplacement = 8,
};

// The tessellation combination of a mode (below 0 counts as 0, 3 and up as 2) and three switches: 1
// to 8 for modes 0 and 1, 9 to 16 for mode 2.
int TessellationComboOf(int mode, bool s1, bool s2, bool s3);
