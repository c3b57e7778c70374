// What the mesh module and the modules that build meshes tell the modules above them: one notice
// function, which the frame routes to materials and effects, so that no lower module includes them.
#pragma once

enum class MeshNotice {
    Built,                   // a loaded or built mesh (or sub-part): its default material
    DebugVisualBuilt,        // a bounding-box or shadow-map visual: the colour-only debug material
    PointLightVisualBuilt,   // the point-light indicator: the debug colour-and-texture material
    SkyBoxBuilt,             // the shared sky box mesh: its sky material
    SkyDomeBuilt,            // the shared sky dome mesh: its sky material
    SpriteBuilt,             // a sprite's quad: the sprite pipeline
    Destroying,              // first step of a destroy: glass receiver, refraction map, fluid casters
    LastSubSurfaceDestroyed, // the last sub-surface object went: the thickness map goes with it
    TargetsReleasing,        // before the record goes: its mirror target, cube map and projections
    MirrorCasterLeaving,     // the mesh is no longer drawn into the planar-mirror target `target`
};

// `mesh` is a mesh slot; `target` is the planar-mirror target of MirrorCasterLeaving, else unused.
void MeshNoticeSend(MeshNotice notice, int mesh, int target = 0);
