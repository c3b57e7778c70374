// The tweak-bar library the engine's tweak bars stand on: named bars with their look, placement and
// switches, set by text definitions (TwDefine: " <bar> Param='value' Param=value ...", "GLOBAL" for the
// library's own settings) and read back by name (TwGetParam); entries that show and edit a host's
// variables; drawn with Dear ImGui over the frame and fed the window's messages. Calls return 1 on
// success and 0 on failure, as the library they replace. Inside a quoted value a doubled quote stands
// for one quote character.
#pragma once
#include <cstdint>

struct CTwBar;
typedef CTwBar TwBar;

enum ETwGraphAPI { TW_OPENGL = 1, TW_DIRECT3D9 = 2, TW_DIRECT3D10 = 3, TW_DIRECT3D11 = 4 };

enum ETwType {
    TW_TYPE_UNDEF = 0,
    TW_TYPE_BOOLCPP = 1,
    TW_TYPE_INT32 = 10,
    TW_TYPE_FLOAT = 12,
    TW_TYPE_COLOR32 = 14,
    TW_TYPE_COLOR3F = 15,
    TW_TYPE_COLOR4F = 16,
    TW_TYPE_QUAT4F = 19,
    TW_TYPE_DIR3F = 21,
};

enum ETwParamValueType { TW_PARAM_INT32 = 0, TW_PARAM_FLOAT = 1, TW_PARAM_DOUBLE = 2, TW_PARAM_CSTRING = 3 };

typedef void (*TwButtonCallback)(void* clientData);

int TwInit(ETwGraphAPI graphAPI, void* device);
int TwTerminate();
int TwWindowSize(int width, int height);
int TwDraw();
// A window message (the Win32 codes of win32/messages.h): 1 when the bars took it.
int TwEventWin(void* window, unsigned int message, uintptr_t wParam, intptr_t lParam);

TwBar* TwNewBar(const char* name);
int TwDeleteBar(TwBar* bar);
int TwDeleteAllBars();
int TwGetBarCount();
const char* TwGetBarName(const TwBar* bar);
// Index 0 is the library's help bar.
TwBar* TwGetBarByIndex(int index);

int TwDefine(const char* definition);
// Reads up to `count` values (for TW_PARAM_CSTRING, a buffer of `count` characters) of a bar's
// parameter (bar null: the global ones; varName: a group or entry of the bar). Returns the number of
// values written, 0 when there is no such parameter.
int TwGetParam(TwBar* bar, const char* varName, const char* paramName, ETwParamValueType type,
               unsigned int count, void* values);
int TwSetParam(TwBar* bar, const char* varName, const char* paramName, ETwParamValueType type,
               unsigned int count, const void* values);

int TwAddVarRW(TwBar* bar, const char* name, ETwType type, void* var, const char* definition);
int TwAddVarRO(TwBar* bar, const char* name, ETwType type, void* var, const char* definition);
int TwAddButton(TwBar* bar, const char* name, TwButtonCallback callback, void* clientData,
                const char* definition);
int TwAddSeparator(TwBar* bar, const char* name, const char* definition);

namespace tw {

// Who puts the draw lists on the GPU: called by TwDraw with Dear ImGui's ImDrawData.
using Renderer = void (*)(void* drawData);
void RendererSet(Renderer renderer);
// The RGBA 8-bit font sheet of the library's drawing, for the renderer (null before TwInit).
const unsigned char* FontSheet(int* width, int* height);

// For tests: what the bar holds and where it drew.
int EntryCount(const TwBar* bar);
// The box (pixels) the named entry's widget took in the last TwDraw; false when it was not drawn.
bool EntryRect(const TwBar* bar, const char* name, float* x0, float* y0, float* x1, float* y1);
// The last error of a call that returned 0.
const char* LastError();

} // namespace tw
