// Stand-in for the texture queries of the scene renderer, which replaces it: no texture can exist yet.
#include "mesh/scene_queries.h"

bool Texture2DSlotLive(intptr_t) {
    return false;
}
bool Texture2DVideoSlotLive(intptr_t) {
    return false;
}
