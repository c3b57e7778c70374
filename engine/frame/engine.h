// The engine's life cycle inside the library.
#pragma once

extern bool gDefaultBoxCreated;

// Every module torn down in its fixed order (the device still exists).
void EngineModulesTeardown();
