// The motion-controller library's calls, with its record layout and button masks. No such
// library exists here: by default it starts, finds no base and leaves every controller record
// zero with no hand assigned. A simulated base (sixense_sim) supplies controller records for tests.
#pragma once
#include <cstdint>

constexpr int SIXENSE_SUCCESS = 0;
constexpr int SIXENSE_FAILURE = -1;
constexpr int SIXENSE_MAX_CONTROLLERS = 4;

constexpr unsigned int SIXENSE_BUTTON_START = 1;
constexpr unsigned int SIXENSE_BUTTON_3 = 8;
constexpr unsigned int SIXENSE_BUTTON_4 = 16;
constexpr unsigned int SIXENSE_BUTTON_1 = 32;
constexpr unsigned int SIXENSE_BUTTON_2 = 64;
constexpr unsigned int SIXENSE_BUTTON_BUMPER = 128;
constexpr unsigned int SIXENSE_BUTTON_JOYSTICK = 256;

struct sixenseControllerData {
    float pos[3]; // millimetres
    float rot_mat[3][3];
    float joystick_x, joystick_y; // -1..1
    float trigger;                // 0..1
    unsigned int buttons;
    unsigned char sequence_number;
    float rot_quat[4];
    int enabled;
    int controller_index;
    unsigned char is_docked;
    unsigned char which_hand;
    unsigned char hemi_tracking_enabled;
};

struct sixenseAllControllerData {
    sixenseControllerData controllers[SIXENSE_MAX_CONTROLLERS];
};

int sixenseInit();
int sixenseExit();
int sixenseIsBaseConnected(int base);
int sixenseSetActiveBase(int base);
int sixenseGetAllNewestData(sixenseAllControllerData* all);

namespace sixenseUtils {

// The press and release edges of one controller's buttons between two updates.
class ButtonStates {
  public:
    void update(const sixenseControllerData* data);
    bool justStarted(unsigned int mask) const;
    bool justStopped(unsigned int mask) const;

  private:
    unsigned int last_ = 0, current_ = 0;
};

// Which controller record is which player's hand.
class ControllerManager {
  public:
    enum game_type { ONE_PLAYER_ONE_CONTROLLER = 0, ONE_PLAYER_TWO_CONTROLLER = 1 };
    enum controller_desc { P1L = 0, P1R = 1 };
    void setGameType(game_type type);
    void update(const sixenseAllControllerData* all);
    // The controller record of a hand, or -1 while none is assigned.
    int getIndex(controller_desc which) const;

  private:
    game_type type_ = ONE_PLAYER_TWO_CONTROLLER;
    int index_[2] = {-1, -1};
};

ControllerManager* getTheControllerManager();

} // namespace sixenseUtils

namespace sixense_sim {

// Test hooks. A connected base assigns hands left and right to the records they name (-1: none).
void BaseConnect(bool connected, int leftRecord = 0, int rightRecord = 1);
void ControllerSet(int record, const sixenseControllerData& data);
void InitFailOverride(bool fail);
void ExitFailOverride(bool fail);
// Back to no base, zero records, calls that succeed.
void Reset();

} // namespace sixense_sim
