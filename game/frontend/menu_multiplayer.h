// The Multi Player screen and the two lobby screens, Network Host and Network Client: they raise
// the start and stop requests the network game carries out, and show the lobby's state.
#pragma once
#include <cstdint>

namespace drovane {

extern uint8_t gNetLanGame;     // the game is a LAN game: no master-server listing
extern uint8_t gNoGamesWarning; // the Multi Player screen explains why no game was found

// The lobby's bikes back on their grid places, stopped, their colours and drivers restored.
void LobbyBikesReset();

} // namespace drovane
