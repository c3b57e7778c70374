// Drovane's main loop: the engine's frame calls around the game's own frame, a fixed-step logic
// clock (0.1 s steps of six engine frames) over a variable render rate, and the worker thread that
// runs the network update, the network value exchange, the closest-light search and, with
// MultiThreading 1, the effect updates.
#pragma once
#include <cstdint>

namespace drovane {

// Start-up: the engine, the network library, the game's process set-up and the first clock
// reading. False when the engine could not start (nothing else was done).
bool GameStart();
// One pass of the frame loop; false at the quit message (nothing else was done).
bool GameFrame();
// Shut-down after the loop: the worker, the game's objects, the network library, the web page,
// the engine.
void GameShutdown();
// The whole program: start-up, frames until the window closes, shut-down. Always 0.
int MainLoopRun();

// The logic clock, from the engine's time reading at this frame: updates gFrameDelta, gFrameTimeLast
// and gLogicAccumulator and returns how many logic steps are due (at most three).
int LogicClockAdvance(float reading);

void WorkerThreadStart();
void WorkerThreadStop();
unsigned WorkerThreadMain(void* unused);
// Worker threads started so far (each start makes a new one), and the handle the engine was given last.
int WorkerStartCount();
void* WorkerHandleGiven();

void GameProcessInit();
void GameExit();

} // namespace drovane
