// Marks the engine library's interface functions; everything else stays inside the library.
#pragma once
#define KE2_API __attribute__((visibility("default")))
