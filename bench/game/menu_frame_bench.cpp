// The front end's per-frame cost over the engine's text and sprite calls: a main-menu frame (the rows
// flying out and back in, their sprites, the text) and a race frame's HUD (every panel, the weapon
// panels and the kill feed), each beside a bare loop making the same print and sprite calls with the
// same arguments, recorded from the game's own frames. Both sides reach the engine through the same
// recording shims, empty the print queue each frame and run on the recording back end in the run
// tree; passes alternate and the best is kept. Usage: bench_menu_frame [passes]
#include "KestraneEngine2.h"
#include "frontend/game_files.h"
#include "frontend/hud.h"
#include "frontend/menu.h"
#include "frontend/player_profile.h"
#include "frontend/settings_file.h"
#include "frontend/upgrades.h"
#include "race/bike_movement.h"
#include "race/main_loop.h"
#include "race/race_rules.h"
#include "race/race_state.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

enum class Op {
    Print,
    Show,
    Hide,
    Location,
    Scale,
    Colour,
    ImposterShow,
    ImposterHide,
    ImposterLocation,
    ImposterScale,
    ImposterColour
};
// One call, kept small so that a cycle's records stay in the caches as the game's own state does.
struct Call {
    Op op = Op::Show;
    bool centred = false;
    int16_t index = 0;
    void* handle = nullptr; // the sprite, or the print's font
    float v[4] = {};        // the vector, or the print's x, y and size
    float colour[4] = {};   // the print's colour
    const char* text = nullptr;
};
std::deque<std::string> gTexts; // the printed texts, at stable addresses

bool gRecording = false;
std::vector<Call>* gCalls = nullptr;

// A sprite call's arguments into its record; false for a null vector, which is not recorded.
bool Fill(Call&) {
    return true;
}
bool Fill(Call& c, int index) {
    c.index = static_cast<int16_t>(index);
    return true;
}
bool Fill(Call& c, const D3DXVECTOR2* v) {
    if (!v) return false;
    c.v[0] = v->x, c.v[1] = v->y;
    return true;
}
bool Fill(Call& c, const D3DXVECTOR4* v) {
    if (!v) return false;
    c.v[0] = v->x, c.v[1] = v->y, c.v[2] = v->z, c.v[3] = v->w;
    return true;
}
template <class V> bool Fill(Call& c, int index, const V* v) {
    return Fill(c, index) && Fill(c, v);
}

// Recording is the rare path, kept out of line with the call it records, so that a shim not
// recording is a test and a jump.
template <class... A>
[[gnu::cold, gnu::noinline]] void Recorded(Op op, void (*real)(SPRITE*, A...), SPRITE* s, A... args) {
    Call c;
    c.op = op;
    c.handle = s;
    if (Fill(c, args...)) gCalls->push_back(c);
    real(s, args...);
}

using PrintFn = void (*)(char*, float, D3DXVECTOR2*, D3DXVECTOR4*, FONT*, bool);
[[gnu::cold, gnu::noinline]] void RecordedPrint(PrintFn real, char* text, float size, D3DXVECTOR2* position,
                                                D3DXVECTOR4* colour, FONT* font, bool centred) {
    if (position && colour) {
        gTexts.emplace_back(text ? text : "");
        Call c;
        c.op = Op::Print;
        c.centred = centred;
        c.handle = font;
        c.v[0] = position->x, c.v[1] = position->y, c.v[2] = size;
        c.colour[0] = colour->x, c.colour[1] = colour->y, c.colour[2] = colour->z, c.colour[3] = colour->w;
        c.text = gTexts.back().c_str();
        gCalls->push_back(c);
    }
    real(text, size, position, colour, font, centred);
}

template <class F> F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using SpriteFn = void (*)(SPRITE*);
using SpriteVec2Fn = void (*)(SPRITE*, D3DXVECTOR2*);
using SpriteVec4Fn = void (*)(SPRITE*, D3DXVECTOR4*);
using ImposterFn = void (*)(SPRITE*, int);
using ImposterVec2Fn = void (*)(SPRITE*, int, D3DXVECTOR2*);
using ImposterVec4Fn = void (*)(SPRITE*, int, D3DXVECTOR4*);

const PrintFn kPrint = Real<PrintFn>("_Z6iPrintPcfP11D3DXVECTOR2P11D3DXVECTOR4P4FONTb");
const SpriteFn kShow = Real<SpriteFn>("_Z11iSpriteShowP6SPRITE");
const SpriteFn kHide = Real<SpriteFn>("_Z11iSpriteHideP6SPRITE");
const SpriteVec2Fn kLocation = Real<SpriteVec2Fn>("_Z18iSpriteLocationSetP6SPRITEP11D3DXVECTOR2");
const SpriteVec2Fn kScale = Real<SpriteVec2Fn>("_Z15iSpriteScaleSetP6SPRITEP11D3DXVECTOR2");
const SpriteVec4Fn kColour = Real<SpriteVec4Fn>("_Z15iSpriteColorSetP6SPRITEP11D3DXVECTOR4");
const ImposterFn kImposterShow = Real<ImposterFn>("_Z19iSpriteImposterShowP6SPRITEi");
const ImposterFn kImposterHide = Real<ImposterFn>("_Z19iSpriteImposterHideP6SPRITEi");
const ImposterVec2Fn kImposterLocation =
    Real<ImposterVec2Fn>("_Z26iSpriteImposterLocationSetP6SPRITEiP11D3DXVECTOR2");
const ImposterVec2Fn kImposterScale =
    Real<ImposterVec2Fn>("_Z23iSpriteImposterScaleSetP6SPRITEiP11D3DXVECTOR2");
const ImposterVec4Fn kImposterColour =
    Real<ImposterVec4Fn>("_Z23iSpriteImposterColorSetP6SPRITEiP11D3DXVECTOR4");

} // namespace

// The shims: the game's calls and the bare loop's both come through here, as real calls on both
// sides (noinline: the bare loop, in this file, would otherwise get them inlined and skip the call
// the game's side makes).
#define SHIM [[gnu::noinline]]
SHIM void iPrint(char* text, float size, D3DXVECTOR2* position, D3DXVECTOR4* colour, FONT* font,
                 bool centred) {
    if (gRecording) [[unlikely]]
        return RecordedPrint(kPrint, text, size, position, colour, font, centred);
    kPrint(text, size, position, colour, font, centred);
}
SHIM void iSpriteShow(SPRITE* s) {
    if (gRecording) [[unlikely]]
        return Recorded(Op::Show, kShow, s);
    kShow(s);
}
SHIM void iSpriteHide(SPRITE* s) {
    if (gRecording) [[unlikely]]
        return Recorded(Op::Hide, kHide, s);
    kHide(s);
}
SHIM void iSpriteLocationSet(SPRITE* s, D3DXVECTOR2* v) {
    if (gRecording) [[unlikely]]
        return Recorded(Op::Location, kLocation, s, v);
    kLocation(s, v);
}
SHIM void iSpriteScaleSet(SPRITE* s, D3DXVECTOR2* v) {
    if (gRecording) [[unlikely]]
        return Recorded(Op::Scale, kScale, s, v);
    kScale(s, v);
}
SHIM void iSpriteColorSet(SPRITE* s, D3DXVECTOR4* v) {
    if (gRecording) [[unlikely]]
        return Recorded(Op::Colour, kColour, s, v);
    kColour(s, v);
}
SHIM void iSpriteImposterShow(SPRITE* s, int i) {
    if (gRecording) [[unlikely]]
        return Recorded(Op::ImposterShow, kImposterShow, s, i);
    kImposterShow(s, i);
}
SHIM void iSpriteImposterHide(SPRITE* s, int i) {
    if (gRecording) [[unlikely]]
        return Recorded(Op::ImposterHide, kImposterHide, s, i);
    kImposterHide(s, i);
}
SHIM void iSpriteImposterLocationSet(SPRITE* s, int i, D3DXVECTOR2* v) {
    if (gRecording) [[unlikely]]
        return Recorded(Op::ImposterLocation, kImposterLocation, s, i, v);
    kImposterLocation(s, i, v);
}
SHIM void iSpriteImposterScaleSet(SPRITE* s, int i, D3DXVECTOR2* v) {
    if (gRecording) [[unlikely]]
        return Recorded(Op::ImposterScale, kImposterScale, s, i, v);
    kImposterScale(s, i, v);
}
SHIM void iSpriteImposterColorSet(SPRITE* s, int i, D3DXVECTOR4* v) {
    if (gRecording) [[unlikely]]
        return Recorded(Op::ImposterColour, kImposterColour, s, i, v);
    kImposterColour(s, i, v);
}
#undef SHIM

namespace {

// The recorded calls of a cycle of frames, frame by frame, made again.
struct Cycle {
    std::vector<Call> calls;      // every frame's, one after the other
    std::vector<size_t> frameEnd; // where each frame's calls end
    size_t prints = 0;
};

void Replay(const Call* begin, const Call* end) {
    for (const Call* call = begin; call != end; ++call) {
        const Call& c = *call;
        switch (c.op) {
        case Op::Print: {
            D3DXVECTOR2 at(c.v[0], c.v[1]);
            D3DXVECTOR4 colour(c.colour[0], c.colour[1], c.colour[2], c.colour[3]);
            iPrint(const_cast<char*>(c.text), c.v[2], &at, &colour, static_cast<FONT*>(c.handle), c.centred);
            break;
        }
        case Op::Show:
            iSpriteShow(static_cast<SPRITE*>(c.handle));
            break;
        case Op::Hide:
            iSpriteHide(static_cast<SPRITE*>(c.handle));
            break;
        case Op::Location: {
            D3DXVECTOR2 v(c.v[0], c.v[1]);
            iSpriteLocationSet(static_cast<SPRITE*>(c.handle), &v);
            break;
        }
        case Op::Scale: {
            D3DXVECTOR2 v(c.v[0], c.v[1]);
            iSpriteScaleSet(static_cast<SPRITE*>(c.handle), &v);
            break;
        }
        case Op::Colour: {
            D3DXVECTOR4 v(c.v[0], c.v[1], c.v[2], c.v[3]);
            iSpriteColorSet(static_cast<SPRITE*>(c.handle), &v);
            break;
        }
        case Op::ImposterShow:
            iSpriteImposterShow(static_cast<SPRITE*>(c.handle), c.index);
            break;
        case Op::ImposterHide:
            iSpriteImposterHide(static_cast<SPRITE*>(c.handle), c.index);
            break;
        case Op::ImposterLocation: {
            D3DXVECTOR2 v(c.v[0], c.v[1]);
            iSpriteImposterLocationSet(static_cast<SPRITE*>(c.handle), c.index, &v);
            break;
        }
        case Op::ImposterScale: {
            D3DXVECTOR2 v(c.v[0], c.v[1]);
            iSpriteImposterScaleSet(static_cast<SPRITE*>(c.handle), c.index, &v);
            break;
        }
        case Op::ImposterColour: {
            D3DXVECTOR4 v(c.v[0], c.v[1], c.v[2], c.v[3]);
            iSpriteImposterColorSet(static_cast<SPRITE*>(c.handle), c.index, &v);
            break;
        }
        }
    }
}

// A cycle of the game's frames from its start state: `start` puts the state back, `frame` is one
// frame of the part measured.
template <class Start, class Frame> Cycle RecordCycle(int frames, Start&& start, Frame&& frame) {
    Cycle cycle;
    start();
    gCalls = &cycle.calls;
    for (int f = 0; f < frames; ++f) {
        iPrintsHide();
        gRecording = true;
        frame();
        gRecording = false;
        cycle.frameEnd.push_back(cycle.calls.size());
    }
    for (const Call& c : cycle.calls)
        cycle.prints += c.op == Op::Print;
    gCalls = nullptr;
    return cycle;
}

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

struct Pair {
    double game = 1e9, bare = 1e9; // seconds a frame, best pass
};

// Passes alternate between the game's frames and the bare replay, `cycles` cycles each, the side
// that goes first swapping every pass; each side keeps its best pass. Short passes (about a
// millisecond, under a scheduler tick), many of them, so that on a shared machine each side finds
// its quiet moments alike.
template <class Start, class Frame>
Pair Measure(int passes, int cycles, Cycle& cycle, Start&& start, Frame&& frame) {
    Pair best;
    const int frames = static_cast<int>(cycle.frameEnd.size());
    auto game = [&] {
        double seconds = 0;
        for (int c = 0; c < cycles; ++c) {
            start();
            const auto t0 = Clock::now();
            for (int f = 0; f < frames; ++f) {
                iPrintsHide();
                frame();
            }
            seconds += Seconds(t0);
        }
        best.game = std::min(best.game, seconds / (cycles * frames));
    };
    auto bare = [&] {
        double seconds = 0;
        for (int c = 0; c < cycles; ++c) {
            start();
            const auto t0 = Clock::now();
            for (int f = 0; f < frames; ++f) {
                iPrintsHide();
                const Call* calls = cycle.calls.data();
                Replay(calls + (f ? cycle.frameEnd[f - 1] : 0), calls + cycle.frameEnd[f]);
            }
            seconds += Seconds(t0);
        }
        best.bare = std::min(best.bare, seconds / (cycles * frames));
    };
    for (int p = 0; p < passes; ++p) {
        if (p % 2 == 0) {
            game();
            bare();
        } else {
            bare();
            game();
        }
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    using namespace drovane;
    const int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    constexpr int kCycles = 14;
    setenv("KESTRANE_HEADLESS", "1", 1);
    setenv("KE2_D3D11_BACKEND", "recording", 1);
    setenv("KESTRANE_FIXED_FRAME_TIME", "1", 1);
    setenv("KESTRANE_RANDOM_SEED", "1234", 1);
    // The game's files go to a folder of the benchmark's own, not the run tree's settings.
    const std::filesystem::path files = std::filesystem::temp_directory_path() / "ke2-bench-menu-frame";
    std::filesystem::create_directories(files / "drovane_res" / "settings");
    std::filesystem::current_path(KE2_RUN_DIR);
    GameFolderOverrideSet(files.c_str());
    RaceStateReset();
    SettingsDefaultsSet();
    gFirstRun = 0; // straight to the main menu
    PlayerProfileReset(gPlayerProfile);
    UpgradeTablesInit();
    if (!GameStart()) return 1;
    while (!gGameInitialised || gTrackLoadRequest)
        GameFrame();
    for (int i = 0; i < 120; ++i) // the menu open and idle on the main screen
        GameFrame();

    // The main menu: its rows fly out and back in (30 frames each way), then stand idle.
    constexpr int kMenuFrames = 90;
    auto menuStart = [] { MenuLeave(kScreenMain); };
    Cycle menu = RecordCycle(kMenuFrames, menuStart, [] { MenuUpdate(); });
    const Pair menuCost = Measure(passes, kCycles, menu, menuStart, [] { MenuUpdate(); });
    const int menuScreen = gMenuScreen;

    // A Weapon Race on Silence under way, the player holding a charging secondary and a utility,
    // with a full kill feed.
    gGameModeSelected = kWeaponRace;
    gAICountSelected = 39;
    gTrackSelected = 2;
    gTrackUnloadRequest = 1;
    for (int i = 0; i < 3; ++i)
        GameFrame();
    gPlayerAutopilot = 1;
    gRaceStart.startConfirmed = 1;
    gNetRaceState = 1;
    while (gRacePhase != kRaceRacing)
        GameFrame();
    for (int i = 0; i < 300; ++i) // the frame slid in
        GameFrame();
    const bool hudShown = gHudFrameAlpha > 0.2f && gWeaponsEnabled && gPlayerBikeEnabled;
    for (int k = 0; k < kKillFeedLines; ++k)
        KillFeedAdd(gAICount, k);
    const float offset[2] = {gHudFrameOffset[0], gHudFrameOffset[1]};
    const float alpha = gHudFrameAlpha;
    const PlayerBikeRecord player = gPlayerBike;
    auto hudStart = [&] {
        gHudFrameOffset[0] = offset[0];
        gHudFrameOffset[1] = offset[1];
        gHudFrameAlpha = alpha;
        for (int& age : gKillFeedAge)
            age = 0;
        gPlayerBike = player;
        gPlayerBike.secondary = kFusionMissile;
        gPlayerBike.charging = 1;
        gPlayerBike.chargeFrames = 120;
        gPlayerBike.utility = kShield;
        gPlayerBike.utilityFrames = 60;
    };
    constexpr int kHudFrames = 60;
    Cycle hud = RecordCycle(kHudFrames, hudStart, [] { HudUpdate(); });
    const Pair hudCost = Measure(passes, kCycles, hud, hudStart, [] { HudUpdate(); });
    GameShutdown();
    std::filesystem::remove_all(files);

    const double menuRatio = menuCost.game / menuCost.bare, hudRatio = hudCost.game / hudCost.bare;
    std::printf("main menu (screen %d): %d frames, %zu calls (%zu prints), best of %d passes\n", menuScreen,
                kMenuFrames, menu.calls.size(), menu.prints, passes);
    std::printf("  menu frame (MenuUpdate):      %8.2f us\n", 1e6 * menuCost.game);
    std::printf("  bare prints and sprites:      %8.2f us\n", 1e6 * menuCost.bare);
    std::printf("  menu ratio: %.2f\n", menuRatio);
    std::printf("race HUD (%s): %d frames, %zu calls (%zu prints)\n",
                hudShown ? "panels shown" : "PANELS HIDDEN", kHudFrames, hud.calls.size(), hud.prints);
    std::printf("  HUD frame (HudUpdate):        %8.2f us\n", 1e6 * hudCost.game);
    std::printf("  bare prints and sprites:      %8.2f us\n", 1e6 * hudCost.bare);
    std::printf("  HUD ratio: %.2f\n", hudRatio);
    std::printf("ratio: %.2f\n", std::max(menuRatio, hudRatio));
    return 0;
}
