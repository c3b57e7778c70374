// One player of a network game, as a program: the real game, headless at a fixed frame time, with
// a host or client role from its command line. It does what the lobby screens and a player would
// (ask for the session, chat, toggle ready, race on the autopilot) through the game's own
// functions and globals, and writes what it sees to a log the network tests read.
//
//   drovane_net_player --role host|client --log FILE [--name N] [--address A] [--port P] [--client-port P]
//       [--clients N] [--track T] [--ai N] [--colour R,G,B] [--frame-us U] [--max-frames N]
//       [--leave-race-frame F] [--quit-race-frame F] [--password TEXT]
//       [--internet 1 --master-port P --master-user U --master-password W --echo-url URL]
//
// With --internet the host goes through the menus as a player does, by key presses: Multi Player,
// "Internet - Search", which finds no game and opens Network Host with the game listed on the
// master server at 127.0.0.1:P. It waits for its clients to join and to leave again, then leaves
// with "Back", which delists the game. The echo URL answers the external-address query.
//
// Log lines: "lobby p name r g b", "chat sender|text", "ready p v", "own t x y z phase",
// "view t p x y z phase", "speed v", "result p position", "count n", "event text", "boxes n",
// "gap-max us" (the longest wall-clock time between two frames while hosting an internet game).
#include "KestraneEngine2.h"
#include "frontend/game_files.h"
#include "frontend/master_server.h"
#include "frontend/menu.h"
#include "frontend/network_game.h"
#include "frontend/player_profile.h"
#include "frontend/settings_file.h"
#include "frontend/upgrades.h"
#include "presentation/post_process.h"
#include "race/bike_movement.h"
#include "race/main_loop.h"
#include "race/race_rules.h"
#include "race/race_state.h"
#include "win32/message_box.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace drovane;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
    bool host = true;
    std::string log, name = "Player", port = "6001", clientPort = "6002", password;
    bool internet = false;
    std::string masterPort, masterUser, masterPassword, echoUrl;
    int clients = 1, track = 2, ai = 4, frameUs = 4000, maxFrames = 30000;
    int leaveRaceFrame = -1, quitRaceFrame = -1;
    float colour[3] = {1, 0, 0};
    std::string address = "127.0.0.1"; // the host a client joins
};

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--role") o.host = v == "host";
        else if (k == "--log") o.log = v;
        else if (k == "--name") o.name = v;
        else if (k == "--port") o.port = v;
        else if (k == "--client-port") o.clientPort = v;
        else if (k == "--password") o.password = v;
        else if (k == "--address") o.address = v;
        else if (k == "--clients") o.clients = std::atoi(v.c_str());
        else if (k == "--track") o.track = std::atoi(v.c_str());
        else if (k == "--ai") o.ai = std::atoi(v.c_str());
        else if (k == "--frame-us") o.frameUs = std::atoi(v.c_str());
        else if (k == "--max-frames") o.maxFrames = std::atoi(v.c_str());
        else if (k == "--leave-race-frame") o.leaveRaceFrame = std::atoi(v.c_str());
        else if (k == "--quit-race-frame") o.quitRaceFrame = std::atoi(v.c_str());
        else if (k == "--internet") o.internet = v == "1";
        else if (k == "--master-port") o.masterPort = v;
        else if (k == "--master-user") o.masterUser = v;
        else if (k == "--master-password") o.masterPassword = v;
        else if (k == "--echo-url") o.echoUrl = v;
        else if (k == "--colour") std::sscanf(v.c_str(), "%f,%f,%f", &o.colour[0], &o.colour[1], &o.colour[2]);
    }
    return o;
}

FILE* gLog = nullptr;
Clock::time_point gStart;

// The machine's monotonic clock: the same in every process, so the logs line up.
long long NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// This machine's bike of player p (the host's numbering).
int BikeOfPlayer(int p) {
    if (gNetServerState == 2) return p == 0 ? gAICount : p - 1;
    const int m = gNetMachineId;
    if (p == m + 1) return gAICount;
    return p <= m ? p : p - 1;
}

int OwnPlayer() {
    return gNetServerState == 2 ? 0 : gNetMachineId + 1;
}

// "own" is this machine's bike, "view" each other player's bike as shown here; both with this
// machine's race phase, so a far sample can be told from the start, the race or the finish.
void LogPositions(bool views) {
    const long long t = NowUs();
    const int phase = static_cast<int>(gRacePhase);
    const float* l = gPlayerBike.location;
    std::fprintf(gLog, "own %lld %.3f %.3f %.3f %d\n", t, l[0], l[1], l[2], phase);
    if (!views) return;
    for (int p = 0; p <= gNetPlayerCount; ++p) {
        if (p == OwnPlayer()) continue;
        const AIBikeRecord& r = gAIBikes[BikeOfPlayer(p)];
        const float *v = r.location, *g = r.netTargetLocation;
        std::fprintf(gLog, "view %lld %d %.3f %.3f %.3f %d\n", t, p, v[0], v[1], v[2], phase);
        std::fprintf(gLog, "target %lld %d %.3f %.3f %.3f\n", t, p, g[0], g[1], g[2]);
    }
}

bool LobbyFull(const Options& o) {
    if (gNetPlayerCount != o.clients) return false;
    for (int p = 0; p <= o.clients; ++p)
        if (gNetPlayerNames[p] == "No Connection") return false;
    return true;
}

// The lobby as this machine shows it: every player's name and bike colour.
void LogLobby(const Options& o) {
    for (int p = 0; p <= o.clients; ++p) {
        const float* c = p == OwnPlayer() ? gPlayerBike.colourTarget : gAIBikes[BikeOfPlayer(p)].colourTarget;
        std::fprintf(gLog, "lobby %d %s %.3f %.3f %.3f\n", p, gNetPlayerNames[p].c_str(), c[0], c[1], c[2]);
    }
    std::fprintf(gLog, "machine %d\n", gNetMachineId);
}

void LogResults(const std::vector<int>& positions) {
    for (size_t p = 0; p < positions.size(); ++p)
        std::fprintf(gLog, "result %zu %d\n", p, positions[p]);
    std::fprintf(gLog, "event results\n");
}

void TypeChat(const std::string& text) {
    gNetChatOpen = 1;
    for (char c : text)
        NetChatTyped(c);
    NetChatTyped(-1);
}

// A working folder that shows the run tree through links, with a network.ini of its own: the
// library reads its settings from the working folder, which other tests share.
bool RunTreeMirror(const std::string& at, const std::string& networkIni) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path tree = fs::current_path(), mirror = at;
    fs::create_directories(mirror / "_res/settings", ec);
    for (const fs::directory_entry& e : fs::directory_iterator(tree, ec))
        if (e.path().filename() != "_res") fs::create_symlink(e.path(), mirror / e.path().filename(), ec);
    for (const fs::directory_entry& e : fs::directory_iterator(tree / "_res", ec))
        if (e.path().filename() != "settings") fs::create_symlink(e.path(), mirror / "_res" / e.path().filename(), ec);
    for (const fs::directory_entry& e : fs::directory_iterator(tree / "_res/settings", ec))
        fs::create_symlink(e.path(), mirror / "_res/settings" / e.path().filename(), ec);
    std::ofstream(mirror / "_res/settings/network.ini") << networkIni;
    return chdir(at.c_str()) == 0;
}

// Key presses for the game's window, as the menus read them.
SDL_Window* Window() {
    for (Uint32 id = 1; id < 16; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

void Key(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = Window() ? SDL_GetWindowID(Window()) : 0;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
}

// The menus driven frame by frame through `step` (one paced frame; false when the game ended).
struct MenuKeys {
    std::function<bool()> step;
    bool Until(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (!step()) return false;
        }
        return done();
    }
    bool Press(SDL_Keycode key) {
        Key(key, true);
        if (!step()) return false;
        Key(key, false);
        return step();
    }
    bool OnScreen(int screen, int limit = 600) {
        return Until([screen] { return gMenuOpen && gMenuScreen == screen && gMenuIdle; }, limit);
    }
    bool Choose(int row) {
        for (int i = 0; i < 12 && gMenuCursor != row; ++i)
            if (!Press(gMenuCursor < row ? SDLK_DOWN : SDLK_UP)) return false;
        return gMenuCursor == row && Press(SDLK_RETURN);
    }
};

} // namespace

int main(int argc, char** argv) {
    const Options o = Parse(argc, argv);
    gLog = std::fopen(o.log.c_str(), "w");
    if (!gLog) return 2;
    setvbuf(gLog, nullptr, _IOLBF, 0);
    setenv("KESTRANE_HEADLESS", "1", 1);
    setenv("KESTRANE_FIXED_FRAME_TIME", "1", 1);
    setenv("KESTRANE_RECORD_LOG_MAX", "4096", 1);
    setenv("KE2_D3D11_BACKEND", "recording", 1);
    setenv("KESTRANE_RANDOM_SEED", "1234", 1);
    char pattern[] = "/tmp/drovane_net_XXXXXX";
    if (!mkdtemp(pattern)) return 2;
    const std::string files = pattern;
    std::filesystem::create_directories(files + "/drovane_res/settings");
    if (!o.echoUrl.empty() && !RunTreeMirror(files + "/run", "[NETWORK]\nEchoUrl=" + o.echoUrl + "\n")) return 2;
    GameFolderOverrideSet(files.c_str());
    RaceStateReset();
    SettingsDefaultsSet();
    PlayerProfileReset(gPlayerProfile);
    UpgradeTablesInit();
    std::snprintf(gPlayerName, sizeof gPlayerName, "%s", o.name.c_str());
    for (int i = 0; i < 3; ++i)
        gPersonalColour[i] = o.colour[i];
    std::snprintf(gServerPort, sizeof gServerPort, "%s", o.port.c_str());
    std::snprintf(gClientPort, sizeof gClientPort, "%s", o.clientPort.c_str());
    if (!o.password.empty()) std::snprintf(gHostPassword, sizeof gHostPassword, "%s", o.password.c_str());
    if (o.internet) {
        // A player past the first start, with the master server's account.
        gFirstRun = 0;
        SettingsSave();
        std::ofstream(files + "/drovane_res/settings/masterserver.ini")
            << "[MASTER SERVER]\nHost=127.0.0.1\nPort=" << o.masterPort << "\nUser=" << o.masterUser
            << "\nPassword=" << o.masterPassword << "\nSessionSeconds=20\n";
    }
    if (!GameStart()) return 3;
    gStart = Clock::now();

    enum Phase { kMenu, kLobby, kStarting, kRace, kFinished, kInternetLobby, kDone } phase = kMenu;
    int lastStates[2] = {}, lastHelloFrame = 0, frame = 0, raceFrame = 0, phaseFrame = 0, chatsSeen = 0, lastReady[kNetNameSlots] = {};
    bool chatSent = false, left = false, resultsLogged = false, readyPressed = false, joined = false;
    std::vector<int> snapshot; // player: position, while the session runs
    int exitCode = 0;
    bool timing = false;
    long long lastFrameUs = 0, gapMax = 0;
    // One frame on the schedule, and what it changed into the log.
    // The connection wait is counted in frames of a game at 60 per second: while a client
    // connects its frames keep that pace, so a slow link gets the seconds a player's game gives it.
    Clock::time_point due = gStart;
    auto step = [&]() -> bool {
        if (frame >= o.maxFrames) return false;
        std::this_thread::sleep_until(due);
        due += std::chrono::microseconds(!o.host && gNetClientState == 1 ? std::max(o.frameUs, 16667) : o.frameUs);
        const long long now = NowUs();
        if (timing && lastFrameUs) gapMax = std::max(gapMax, now - lastFrameUs);
        lastFrameUs = now;
        if (!GameFrame()) return false;
        ++frame;
        ++phaseFrame;
        if (!gNetChatHistory[0].text.empty() && gNetChatHistory[0].age == 1) {
            if (gNetChatHistory[0].text.rfind("hello from ", 0) == 0) {
                ++chatsSeen;
                lastHelloFrame = frame;
            }
            std::fprintf(gLog, "chat %s|%s\n", gNetChatHistory[0].sender.c_str(), gNetChatHistory[0].text.c_str());
        }
        for (int p = 0; p < kNetNameSlots; ++p)
            if (gNetPlayerReady[p] != lastReady[p]) {
                lastReady[p] = gNetPlayerReady[p];
                std::fprintf(gLog, "ready %d %d\n", p, lastReady[p]);
            }
        if (gNetServerState != lastStates[0] || gNetClientState != lastStates[1]) {
            lastStates[0] = gNetServerState;
            lastStates[1] = gNetClientState;
            std::fprintf(gLog, "state %d %d track %d\n", gNetServerState, gNetClientState, gTrack);
        }
        return true;
    };
    MenuKeys keys{step};
    while (step()) {
        if (gTrackLoadRequest || gTrackUnloadRequest) continue;
        const bool running = o.host ? gNetServerState == 2 : gNetClientState == 2;

        switch (phase) {
        case kMenu:
            if (gTrack != 0) break;
            if (o.internet) {
                // Multi Player, then the internet search, which finds no game and hosts one.
                const bool hosting =
                    keys.Until([] { return gMenuOpen && gMenuScreen == kScreenMain && gMenuIdle && gMasterServerOnline &&
                                           !MasterServerBusy(); },
                               3000) &&
                    keys.Choose(2) && keys.OnScreen(kScreenMultiPlayer) && gMenuLabels[0] == "Internet - Search" &&
                    keys.Choose(0) &&
                    keys.Until([] { return gMenuScreen == kScreenNetworkHost && gMenuIdle && gNetServerState == 2; },
                               3000);
                std::fprintf(gLog, "event %s screen %d online %d\n", hosting ? "hosting" : "not hosting", gMenuScreen,
                             gMasterServerOnline);
                if (!hosting) {
                    exitCode = 5;
                    phase = kDone;
                    break;
                }
                timing = true;
                phase = kInternetLobby;
                phaseFrame = 0;
                break;
            }
            if (o.host) {
                gNetSendInterval = 2;
                gNetLanGame = 1;
                gGameModeSelected = kPureRace;
                gAICountSelected = o.ai;
                gSpeedClass = 0;
                gNetServerState = 1;
            } else {
                gNetSendInterval = 2;
                gNetLanGame = 1;
                std::snprintf(gLanAddress, sizeof gLanAddress, "%s", o.address.c_str());
                gNetClientState = 1;
            }
            std::fprintf(gLog, "event start\n");
            phase = kLobby;
            phaseFrame = 0;
            break;
        case kLobby:
            if (o.host) gTrackSelected = o.track; // the menu track's load offers track 1
            if (!o.host && gNetClientState == 0 && phaseFrame > 10) {
                std::fprintf(gLog, "event refused\n");
                phase = kDone;
                break;
            }
            if (!running || !LobbyFull(o)) break;
            // The host speaks first; each client after the lines of those before it.
            if (!chatSent && phaseFrame > 30 && frame - lastHelloFrame > 30 &&
                chatsSeen >= (o.host ? 0 : gNetMachineId + 1)) {
                TypeChat("hello from " + o.name);
                chatSent = true;
            }
            // The library keeps one unread chat line: a flooding peer can hide a hello from the
            // host, which then starts after a while all the same (the tests see what arrived).
            if (o.host && chatSent && (chatsSeen >= o.clients + 1 || phaseFrame > 3000)) {
                if (frame - lastHelloFrame > 60) {
                    // The lobby's Start, then the menu's leave towards the chosen track.
                    LogLobby(o);
                    gNetRaceState = -1;
                    gMenuOpen = 0;
                    gLeaveTrackRequest = 1;
                    phase = kStarting;
                    std::fprintf(gLog, "event host-start\n");
                }
            }
            if (!o.host && gMenuOpen == 0) {
                // The host's Start closed the menu: follow it to its track.
                LogLobby(o);
                gLeaveTrackRequest = 1;
                phase = kStarting;
                std::fprintf(gLog, "event follow track %d\n", gTrackSelected);
            }
            break;
        case kStarting:
            if (gTrack == 0) break;
            gLapCount = 1;
            gPlayerAutopilot = 1;
            phase = kRace;
            raceFrame = 0;
            std::fprintf(gLog, "event race track %d bikes %d\n", gTrack, gAICount + 1);
            break;
        case kRace: {
            ++raceFrame;
            if (running) {
                snapshot.clear();
                for (int p = 0; p <= gNetPlayerCount; ++p)
                    snapshot.push_back(gBikePosition[BikeOfPlayer(p)]);
            } else if (!o.host && !resultsLogged && !left && gRacePhase != kRaceBeforeStart) {
                // The host ended the session before this machine saw everybody out: the positions
                // as they stood then.
                LogResults(snapshot);
                resultsLogged = true;
            }
            // Ready, and ready again whenever the lobby cleared the flag (a new connection on the
            // host does), as a player would press once more.
            if (raceFrame >= 60 + 30 * OwnPlayer() && gRacePhase == kRaceBeforeStart && !gNetReady) {
                if (readyPressed) std::fprintf(gLog, "event ready again\n");
                gNetReady = 1;
                readyPressed = true;
            }
            if (gRacePhase == kRaceRacing || gRacePhase == kRaceFinished) {
                LogPositions(running); // no views once the session has ended
                std::fprintf(gLog, "speed %.4f\n", gPlayerBike.speed);
            }
            if (raceFrame % 60 == 0 && running) std::fprintf(gLog, "count %d\n", gNetPlayerCount);
            if (!o.host && raceFrame == o.leaveRaceFrame) {
                gNetClientState = -1;
                gTrackSelected = 0;
                gLeaveTrackRequest = 1;
                left = true;
                std::fprintf(gLog, "event left\n");
            }
            if (o.host && raceFrame == o.quitRaceFrame) {
                std::fprintf(gLog, "event quit\n");
                phase = kDone;
                break;
            }
            if (left && gTrack == 0) {
                phase = kDone;
                break;
            }
            if (!o.host && gTrack == 0 && !left) {
                std::fprintf(gLog, "event menu state %d\n", gNetClientState);
                phase = kDone;
                break;
            }
            if (gRacePhase == kRaceFinished && !left) {
                phase = kFinished;
                phaseFrame = 0;
            }
            break;
        }
        case kFinished:
            // Past the line the autopilot drives on and the others still show this bike until
            // they finish: its path goes on being logged for them to be measured against.
            if (running && gRacePhase == kRaceFinished) LogPositions(false);
            if (running) {
                snapshot.clear();
                for (int p = 0; p <= gNetPlayerCount; ++p)
                    snapshot.push_back(gBikePosition[BikeOfPlayer(p)]);
            }
            // The positions are ranked every 30 frames. A client shows the host's places, final
            // only once the host has seen every player over the line: it logs them as they stood
            // when the host ended the session.
            if (!resultsLogged && (o.host ? phaseFrame == 35 : !running || phaseFrame > 1200)) {
                LogResults(snapshot);
                resultsLogged = true;
            }
            // The host waits for its clients to log theirs, then ends the session; the clients
            // wait for that.
            if (o.host ? phaseFrame >= 240 : (phaseFrame > 35 && gNetClientState != 2) || phaseFrame > 1200)
                phase = kDone;
            break;
        case kInternetLobby:
            if (!joined && running && LobbyFull(o)) {
                LogLobby(o);
                std::fprintf(gLog, "event joined\n");
                joined = true;
            }
            if (joined && gNetPlayerCount == 0) {
                // Everybody left: "Back" stops the server, which delists the game.
                std::fprintf(gLog, "event lobby empty\n");
                const bool stopped = keys.Choose(7) && keys.Until(
                                                           [] {
                                                               return gMenuScreen == kScreenMultiPlayer &&
                                                                      gNetServerState == 0 && !MasterServerBusy();
                                                           },
                                                           3000);
                timing = false;
                std::fprintf(gLog, "gap-max %lld\n", gapMax);
                std::fprintf(gLog, "event %s\n", stopped ? "stopped" : "not stopped");
                phase = kDone;
            }
            break;
        case kDone:
            break;
        }
        if (phase == kDone) break;
    }
    if (phase != kDone) {
        std::fprintf(gLog, "event timeout phase %d\n", static_cast<int>(phase));
        exitCode = 4;
    }
    // A client whose host quit keeps running a little: it must stay on the menu.
    if (!o.host)
        for (int i = 0; i < 60; ++i)
            if (!GameFrame()) break;
    std::fprintf(gLog, "boxes %zu\n", win32::MessageBoxLog().size());
    for (const win32::MessageBoxRecord& b : win32::MessageBoxLog())
        std::fprintf(gLog, "box %s: %s\n", b.caption.c_str(), b.text.c_str());
    std::fprintf(gLog, "event end frames %d\n", frame);
    std::fclose(gLog);
    GameShutdown();
    GameFolderOverrideSet(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(files, ec);
    return exitCode;
}
