// Drovane's entry point; built twice, with the effect updates on the main thread (drovane) and on
// the worker (drovane_mt).
#include "race/main_loop.h"
#include "race/race_state.h"

int main() {
    drovane::MultiThreading = DROVANE_MULTITHREADING;
    return drovane::MainLoopRun();
}
