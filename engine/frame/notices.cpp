// The notices of the lower modules (meshes, cameras), routed to the modules above them that act on
// them.
#include "core/shader_pipelines.h"
#include "effects/camera_shadow_block.h"
#include "effects/services.h"
#include "ke2_postprocess.h"
#include "materials/material_pipeline_sets.h"
#include "materials/mesh_material_defaults.h"
#include "mesh/mesh_notice.h"
#include "mesh/services.h"
#include "postprocess/camera_postprocess.h"
#include "postprocess/postprocess_pipelines.h"
#include "render/camera_notice.h"
#include "render/camera_record.h"
#include "render/mesh_draw.h"

// Turns each notice into a call on the material, effect or post-process code that reacts to it, so
// the mesh and camera modules need not call that code themselves. Both senders act at once, before
// they return, and report no result. A mesh number is passed on as it came, while a camera number
// is first resolved to its record, whose fields the cases then change. A notice without a case
// does nothing.
void MeshNoticeSend(MeshNotice notice, int mesh, int target) {
    switch (notice) {
    case MeshNotice::Built:
        MeshDefaultSmoothMaterialApply(mesh);
        break;
    case MeshNotice::DebugVisualBuilt:
        MeshShaderDebugColorOnlyApply(mesh);
        break;
    case MeshNotice::PointLightVisualBuilt:
        MeshShaderDebugColorAndTextureOnlyApply(mesh);
        break;
    case MeshNotice::SkyBoxBuilt:
        SkyBoxShaderApply(mesh);
        break;
    case MeshNotice::SkyDomeBuilt:
        SkyDomeShaderApply(mesh);
        break;
    case MeshNotice::SpriteBuilt:
        MeshPipelineSet(mesh, gSpritePipeline.pipeline);
        break;
    case MeshNotice::Destroying:
        MeshGlassAndFluidForget(mesh);
        break;
    case MeshNotice::LastSubSurfaceDestroyed:
        // The flag skips the release when no thickness map was made.
        if (gSubSurfaceThicknessMapCreated) SubSurfaceThicknessMapRelease();
        break;
    case MeshNotice::TargetsReleasing:
        MeshMirrorsCubeMapsAndProjectionsForget(mesh);
        break;
    case MeshNotice::MirrorCasterLeaving:
        // The one mesh notice that uses target; the other cases ignore it.
        PlanarMirrorTargetCasterRemove(mesh, target);
        break;
    }
}

void CameraNoticeSend(CameraNotice notice, int camera) {
    CameraRecord* c = CameraSlot(camera);
    // A number with no camera record behind it drops the notice before a field is touched.
    if (!c) return;
    switch (notice) {
    case CameraNotice::Created: {
        // The camera's own copy of the post-process pipelines, and its chain applied with every effect
        // off (its targets take the viewport's size).
        int list[PostProcessPipelineSlot::kCount];
        PostProcessPipelineSlotsFill(list);
        c->pipelineStack = ShaderPipelineStackCreate(list);
        CAMERA* handle = ke2::HandleFromSlot<CAMERA>(camera);
        // The stack is already in the record when remove and then apply run, in that order.
        iCameraPostProcessRemove(handle, true);
        iCameraPostProcessApply(handle);
        break;
    }
    case CameraNotice::ShadowsReleasing:
        CameraShadowBlockRelease(c->shadow);
        break;
    case CameraNotice::PostProcessReleasing:
        CameraPostProcessTargetsRelease(&c->postProcessTargets, true, false);
        ReleaseAndNull(
            c->postProcessTargets.samplers[kPostProcessSamplerCount - 1]); // kept by every other release
        RenderTargetStateRecordReset(&c->postProcessStates);
        break;
    case CameraNotice::DisplayResized:
        CameraPostProcessTargetsRelease(&c->postProcessTargets, true, false);
        // The size comes from the record, so the viewport must hold its new size before this
        // notice is sent. The release goes first because the create fills the same block. The
        // pipeline stack is left alone.
        CameraPostProcessTargetsCreate(&c->postProcessTargets, camera, c->viewport.Width, c->viewport.Height);
        break;
    }
}
