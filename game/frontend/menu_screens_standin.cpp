// Stand-ins for the play, statistics and multiplayer screens until their own files come: each
// shows its title and a way back.
#include "frontend/menu.h"

namespace drovane {

namespace {
[[maybe_unused]] void BackOnly(const char* title, int back) {
    if (gMenuEntering) MenuRowsSet(title, {"Back"});
    if (gMenuIdle && InputMenuBack()) MenuLeave(back);
    MenuCursorWrap(0);
    if (gMenuIdle && InputMenuSelect()) MenuLeave(back);
}
} // namespace

void MenuScreenSinglePlayer() { BackOnly("Single Player", kScreenMain); }
void MenuScreenUpgrades() { BackOnly("Upgrades", kScreenMain); }
void MenuScreenStatistics() { BackOnly("Statistics", kScreenMain); }
void MenuScreenFeedBack() { BackOnly("FeedBack", kScreenMain); }
void MenuScreenWorldRanking() { BackOnly("World Ranking", kScreenStatistics); }
void MenuScreenMultiPlayer() { BackOnly("Multi Player", kScreenMain); }
void MenuScreenNetworkHost() { BackOnly("Network Host", kScreenMultiPlayer); }
void MenuScreenNetworkClient() { BackOnly("Network Client", kScreenMultiPlayer); }

} // namespace drovane
