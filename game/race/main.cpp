// Drovane's entry point.
#include "race/main_loop.h"

int main() {
    return drovane::MainLoopRun();
}
