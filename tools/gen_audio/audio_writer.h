// The sound file writers moved into the shared asset library; this name stays for the tests that
// build their own cases from them.
#pragma once
#include "../assetkit/wave_writer.h"
