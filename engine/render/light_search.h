// The closest point-light search that fills each mesh instance's four light slots, and the lock
// that hands the slots over between the search thread and the draw.
#pragma once
#include <mutex>

struct MeshInstanceState;

// Held while one instance's slots are written (search) or read into the instance stream (draw),
// so a draw never sees an instance half updated.
extern std::mutex gLightSlotsMutex;

// The lights of one instance as the search chooses them: the enabled fixed slots packed to the
// front, or the nearest N (N = enabled slots) in table order. Returns the count, -1 when the
// instance keeps its slots (nearest mode with no slot enabled). Reads the point-light table only.
int InstanceLightsChoose(const MeshInstanceState& instance, int chosen[4]);
