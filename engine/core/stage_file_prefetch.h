// The precompiled stage tree read ahead on worker threads while the window and device come up, so that
// the start-up's stage loaders find their files in memory.
#pragma once
#include <string>

// Starts reading every file under _res/default/Precompiled; nothing when a read-ahead is running.
void StageFilesPrefetchStart();
// Moves out the bytes of a file the read-ahead holds (the path as the loaders name it, with either
// slash), after waiting for it to finish; false when it holds none (the file is missing, was taken
// already, or no read-ahead runs).
bool StageFilePrefetchTake(const char* path, std::string& bytes);
// Waits for the workers and frees what they read (in the background).
void StageFilesPrefetchEnd();
// The same, waiting until all is freed.
void StageFilesPrefetchWait();
