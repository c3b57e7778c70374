// Engine life cycle, frame calls and the helpers every host and module shares.
#pragma once
#include "ke2_types.h"

// printf-style into the caller's 1024-character buffer; an over-long result is cut, never overrun.
KE2_API void StringFormat(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
