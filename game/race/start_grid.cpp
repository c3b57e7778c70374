// The start grid from the shared race tables, so the courses and the race agree on it.
#include "race/start_grid.h"

#include "KestraneEngine2.h"
#include "race/race_state.h"
#include "race/race_tables.h"

namespace drovane {

float gStartGrid[kStartGridSlots][3] = {};
float gStartGridOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};

void StartGridSetUp() {
    const bool reverse = gTrackReverse != 0;
    for (int i = 0; i < kStartGridSlots; ++i) {
        const RaceVec p = StartGridSlot(i, reverse);
        gStartGrid[i][0] = p.x;
        gStartGrid[i][1] = p.y;
        gStartGrid[i][2] = p.z;
    }
    D3DXQUATERNION q;
    iQuaternionFromEulerAngles(&q, 0.0f, StartGridYaw(reverse), 0.0f);
    gStartGridOrientation[0] = q.x;
    gStartGridOrientation[1] = q.y;
    gStartGridOrientation[2] = q.z;
    gStartGridOrientation[3] = q.w;
}

int StartGridClientSlot(int machineId) {
    return machineId >= 0 && machineId < kStartGridSlots ? machineId : -1;
}

} // namespace drovane
