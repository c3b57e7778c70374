// Session values clamped before anything indexes a table with them.
#include "race/race_session.h"

#include "frontend/settings_file.h"
#include "race/race_state.h"

#include <algorithm>

namespace drovane {

void RaceSessionValuesClamp() {
    const int t = gTrackSelected;
    if (t != 0 && t != 1 && t != 2 && t != 3 && t != 10) gTrackSelected = 0;
    gGameModeSelected = std::clamp(gGameModeSelected, 0, 5);
    gSpeedClass = std::clamp(gSpeedClass, 0, 3);
    gAIDifficulty = std::clamp(gAIDifficulty, 0, 4);
    gAICountSelected = std::clamp(gAICountSelected, 0, kMaxBikes - 1);
    gTrackReverse = gTrackReverse != 0 ? 1 : 0;
}

} // namespace drovane
