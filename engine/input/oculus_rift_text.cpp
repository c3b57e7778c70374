// Screen text, projection and rays for the headset's eye cameras: each member applies its camera
// operation to the named eye.
#include "input/oculus_rift.h"
#include "ke2_input.h"
#include "ke2_screen.h"
#include "ke2_text.h"

namespace {
// Only picks a pointer and does not look at eyeCamerasCreated, so each caller tests that flag
// before using the result.
CAMERA* Eye(bool left) {
    return left ? gOculusRiftState.leftCamera : gOculusRiftState.rightCamera;
}
} // namespace

FONT* iOculusRiftCameraLeftFontCreate(char* face, DWRITE_FONT_WEIGHT weight, DWRITE_FONT_STYLE style,
                                      DWRITE_FONT_STRETCH stretch) {
    // Null here means there is no eye camera yet, so a caller has to be ready for a null font.
    if (!gOculusRiftState.eyeCamerasCreated) return nullptr;
    return iFontCreate(face, weight, style, stretch, Eye(true));
}

FONT* iOculusRiftCameraRightFontCreate(char* face, DWRITE_FONT_WEIGHT weight, DWRITE_FONT_STYLE style,
                                       DWRITE_FONT_STRETCH stretch) {
    if (!gOculusRiftState.eyeCamerasCreated) return nullptr;
    return iFontCreate(face, weight, style, stretch, Eye(false));
}

bool iOculusRiftCameraLeft3DLocationToScreen(D3DXVECTOR2* out, D3DXVECTOR3* location) {
    // The && skips the projection when there are no eye cameras. In that case `out` is left
    // unwritten and the false result looks the same as a false from the projection itself.
    return gOculusRiftState.eyeCamerasCreated && i3DLocationToScreen(out, location, Eye(true));
}

bool iOculusRiftCameraRight3DLocationToScreen(D3DXVECTOR2* out, D3DXVECTOR3* location) {
    return gOculusRiftState.eyeCamerasCreated && i3DLocationToScreen(out, location, Eye(false));
}

void iOculusRiftCameraLeftScreenRay(D3DXVECTOR2* point, D3DXVECTOR3* origin, D3DXVECTOR3* direction) {
    // Without eye cameras, origin and direction stay as the caller left them, and no return value
    // reports it.
    if (gOculusRiftState.eyeCamerasCreated) iScreenRay(Eye(true), point, origin, direction);
}

void iOculusRiftCameraRightScreenRay(D3DXVECTOR2* point, D3DXVECTOR3* origin, D3DXVECTOR3* direction) {
    if (gOculusRiftState.eyeCamerasCreated) iScreenRay(Eye(false), point, origin, direction);
}
