// Stand-in for the headset wrapper: no headset. Replaced in place by the input module's work.
#include "input/services.h"

OculusRiftHeadsetRecord gOculusRiftHeadset;

void OculusRiftInit() {}
void OculusRiftShutdown() {
    gOculusRiftHeadset = OculusRiftHeadsetRecord{};
}
void OculusRiftEyeCamerasUpdate() {}
bool OculusRiftHeadsetRefresh() {
    return gOculusRiftHeadset.found;
}
