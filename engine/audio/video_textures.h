// What tests and benchmarks ask of a video texture beyond its exports.
#pragma once
#include <cstdint>

// Waits until the playing video's worker has its next step decoded (or has nothing more to give);
// false for a video that is not playing.
bool Texture2DVideoStepWait(intptr_t video);
