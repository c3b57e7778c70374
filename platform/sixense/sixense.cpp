// The motion-controller library stand-in: no base unless a test connects a simulated one.
#include "sixense/sixense.h"

#include <cstring>

namespace {
// Both switches are tested before gStarted changes, so a forced init failure keeps an earlier
// start and a forced exit failure leaves the library started.
bool gInitFails = false, gExitFails = false;
bool gStarted = false;
bool gBaseConnected = false;
int gLeftRecord = 0, gRightRecord = 1;
sixenseAllControllerData gRecords{};
sixenseUtils::ControllerManager gManager;
} // namespace

int sixenseInit() {
    if (gInitFails) return SIXENSE_FAILURE;
    gStarted = true;
    return SIXENSE_SUCCESS;
}

int sixenseExit() {
    if (gExitFails) return SIXENSE_FAILURE;
    gStarted = false;
    return SIXENSE_SUCCESS;
}

int sixenseIsBaseConnected(int base) {
    return gStarted && base == 0 && gBaseConnected ? 1 : 0;
}

int sixenseSetActiveBase(int base) {
    return base == 0 ? SIXENSE_SUCCESS : SIXENSE_FAILURE;
}

// Without a base the call still succeeds and hands out zeroed records; on failure the caller's
// struct is left untouched.
int sixenseGetAllNewestData(sixenseAllControllerData* all) {
    if (!all || !gStarted) return SIXENSE_FAILURE;
    if (gBaseConnected)
        *all = gRecords;
    else
        std::memset(all, 0, sizeof *all);
    return SIXENSE_SUCCESS;
}

namespace sixenseUtils {

// Each call shifts the history by one step, so a second call with the same data clears any edge.
// Null data counts as all buttons released.
void ButtonStates::update(const sixenseControllerData* data) {
    last_ = current_;
    current_ = data ? data->buttons : 0;
}

// A mask of several bits acts as one button: going from 0x1 to 0x3, mask 0x2 has started but mask
// 0x3 has not.
bool ButtonStates::justStarted(unsigned int mask) const {
    return (current_ & mask) && !(last_ & mask);
}

bool ButtonStates::justStopped(unsigned int mask) const {
    return !(current_ & mask) && (last_ & mask);
}

void ControllerManager::setGameType(game_type type) {
    type_ = type;
}

// The argument is ignored; indices come from the simulated base, so a new game type or connection
// shows only after the next update.
void ControllerManager::update(const sixenseAllControllerData*) {
    const bool assigned = gStarted && gBaseConnected;
    index_[P1L] = assigned ? gLeftRecord : -1;
    index_[P1R] = assigned && type_ == ONE_PLAYER_TWO_CONTROLLER ? gRightRecord : -1;
}

int ControllerManager::getIndex(controller_desc which) const {
    return which == P1L || which == P1R ? index_[which] : -1;
}

ControllerManager* getTheControllerManager() {
    return &gManager;
}

} // namespace sixenseUtils

namespace sixense_sim {

void BaseConnect(bool connected, int leftRecord, int rightRecord) {
    gBaseConnected = connected;
    gLeftRecord = leftRecord;
    gRightRecord = rightRecord;
}

// Records are kept even with no base connected and show up once one is.
void ControllerSet(int record, const sixenseControllerData& data) {
    if (record >= 0 && record < SIXENSE_MAX_CONTROLLERS) gRecords.controllers[record] = data;
}

void InitFailOverride(bool fail) {
    gInitFails = fail;
}

void ExitFailOverride(bool fail) {
    gExitFails = fail;
}

void Reset() {
    gInitFails = gExitFails = false;
    gStarted = false;
    gBaseConnected = false;
    gLeftRecord = 0;
    gRightRecord = 1;
    gRecords = {};
    // Assigned in place, so pointers from getTheControllerManager stay valid.
    gManager = sixenseUtils::ControllerManager{};
}

} // namespace sixense_sim
