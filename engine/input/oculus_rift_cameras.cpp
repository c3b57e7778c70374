// Camera operations applied to the headset's eye cameras.
#include "input/oculus_rift.h"
#include "ke2_input.h"
#include "ke2_mesh.h"
#include "ke2_sound.h"
#include "ke2_sprites.h"
#include "render/camera_record.h"

bool iOculusRiftMeshBoundingSphereCheck(MD5MESH* mesh, D3DXVECTOR3* offset) {
    // No flag test: without eye cameras both handles are null, which the mesh check passes.
    return iMeshBoundingSphereCheck(mesh, gOculusRiftState.leftCamera, offset) ||
           iMeshBoundingSphereCheck(mesh, gOculusRiftState.rightCamera, offset);
}

bool iOculusRiftMeshImposterBoundingSphereCheck(MD5MESH* mesh, int i, D3DXVECTOR3* offset) {
    return iMeshImposterBoundingSphereCheck(mesh, i, gOculusRiftState.leftCamera, offset) ||
           iMeshImposterBoundingSphereCheck(mesh, i, gOculusRiftState.rightCamera, offset);
}

void iListenerOculusRiftCameraSet() {
    if (!gOculusRiftState.eyeCamerasCreated || !gOculusRiftState.leftCamera) return;
    const CameraRecord* c =
        CameraSlot(static_cast<int>(reinterpret_cast<intptr_t>(gOculusRiftState.leftCamera)));
    if (c && c->inUse && !c->freed) iListenerCameraSet(gOculusRiftState.leftCamera);
}

SPRITE* iOculusRiftCameraLeftSpriteCreate(TEXTURE2D* texture) {
    if (!gOculusRiftState.eyeCamerasCreated) return nullptr;
    return iSpriteCreate(texture, gOculusRiftState.leftCamera);
}

SPRITE* iOculusRiftCameraRightSpriteCreate(TEXTURE2D* texture) {
    if (!gOculusRiftState.eyeCamerasCreated) return nullptr;
    return iSpriteCreate(texture, gOculusRiftState.rightCamera);
}
