// Files, paths, dialogs and message boxes. Output buffers are the caller's 260 characters;
// only the backslash separates folders.
#pragma once
#include "ke2_types.h"

KE2_API bool iFileExists(char* path);
KE2_API void iFilePathOnly(char* path, char out[260]);
KE2_API void iFileNameOnly(char* path, char out[260]);
KE2_API void iFileExtOnly(char* path, char out[260]);
KE2_API void iChangeExtension(char* path, char out[260], char* extension);
KE2_API void iEXEFile(char out[260]);
KE2_API void iGlobalPathMake(char path[260]);
KE2_API bool iFileOpenDialog(char* title, char* filter, char file[260]);
KE2_API bool iFileSaveDialog(char* title, char* filter, char file[260]);
KE2_API bool iMessageBox(char* text);
KE2_API bool iMessageBoxYesNo(char* text);
