// The order of one camera's passes: shadows, the scene, particles, then the post-process chain on the
// post-processed path; on the plain path only the target and the view.
#include "core/device.h"
#include "core/globals.h"
#include "core/settings.h"
#include "effects/services.h"
#include "effects/shadow_maps.h"
#include "frame/camera_pass.h"
#include "mesh/services.h"
#include "particles/services.h"
#include "postprocess/postprocess_passes.h"
#include "render/camera_pass.h"
#include "render/camera_record.h"
#include "render/frustum_culling.h"
#include "render/mesh_draw.h"
#include "render/services.h"
#include "render/texture_tables.h"

void CameraSceneRender(int camera) {
    CameraViewBuild(camera);
    CameraMeshesFrustumCull(camera);
    CameraSceneTargetsBind(camera);
    const D3DXVECTOR3 noOffset(0.0f, 0.0f, 0.0f);
    SkyBoxesRender(camera, &noOffset, 0.0f);
    SkyDomesRender(camera, &noOffset, 0.0f);
    if (gOcean) {
        OceanViewRender(camera);
        OceanCameraUpdate(camera);
        // The ocean drew into its own view and left its stages bound: the meshes take the scene
        // targets back, uncleared.
        CameraSceneTargetsRebind(camera);
    }
    MeshesRenderPostProcessScene(camera);
    PointLightVisualsPlace(camera);
    MeshInstancesCullReset();
}

// The physics step accumulator is reset here, once a frame whose logic end ran has drawn its
// particles: without it, fixed-step physics would step every frame once the first 1/60 s was in.
void CameraParticlePass(int camera) {
    if (gVsyncEnabled && gParticleLogicStep) gPhysicsStepAccumulator = 1.0f;
    ParticlesCameraRender(camera);
    if (gParticleLogicStep && (gVsyncEnabled || gPhysicsStepAccumulator >= 1.0f))
        gPhysicsStepAccumulator = 0.0f;
    gParticleLogicStep = false;
}

void CameraRender(int camera) {
    const CameraRecord* c = CameraSlot(camera);
    if (!c) return;
    if (c->postProcessApplied) {
        ShadowMapCascadePassRender(camera);
        ShadowMapPointPassRender(camera);
        ShadowMapSpotPassRender(camera);
        ShadowBufferPassRender(camera);
        CameraSceneRender(camera);
        CameraParticleTargetsBind(camera);
        CameraParticlePass(camera);
        PostProcessEffectsRender(camera);
        PostProcessCombineRender(camera);
        PostProcessFinalRender(camera);
        return;
    }
    CameraRenderTargetSet(camera);
    CameraViewBuild(camera);
}

void CameraTextureUpdate(int camera) {
    CameraRecord* c = CameraSlot(camera);
    if (!c || c->freed || !c->rendersToTexture || !gD3DDeviceContext) return;
    const Texture2DRecord* r = CameraOwnTexture(*c, camera);
    if (!r) return;
    if (c->postProcessApplied && c->postProcessTargets.created && r->renderTargetView)
        PostProcessTextureCopy(camera, 0, c->postProcessTargets.color[64].shaderResourceView, nullptr,
                               r->renderTargetView, nullptr);
    if (c->generateMips && r->view) gD3DDeviceContext->GenerateMips(r->view);
}
