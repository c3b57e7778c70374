// The precompiled stage tree read ahead on worker threads while the window and device come up, so that
// the start-up's stage loaders find their files in memory.
#pragma once
#include <string>

// Starts reading every file under _res/default/Precompiled; nothing when a read-ahead is running.
void StageFilesPrefetchStart();
// The bytes of a file the read-ahead holds (the path as the loaders name it, with either slash), after
// waiting for it to finish; null when the file was not read (missing, or no read-ahead running).
const std::string* StageFilePrefetched(const char* path);
// Waits for the workers and frees what they read (in the background).
void StageFilesPrefetchEnd();
// The same, waiting until all is freed.
void StageFilesPrefetchWait();
