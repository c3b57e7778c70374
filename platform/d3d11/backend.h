// Choosing the back end, and the hooks tests use to watch and steer the layer.
#pragma once
#include <string>
#include <vector>

#include "d3d11/d3d11.h"

namespace d3d11 {

enum class Backend { OpenGL, Recording };

// Recording back end for every later D3D_DRIVER_TYPE_HARDWARE/WARP device and every new factory. Also on
// when the environment holds KE2_D3D11_BACKEND=recording (read at each creation).
void ForceRecordingBackend(bool on);
bool RecordingBackendForced();

// The back end behind any interface the layer made (device, context, factory, swap chain, child).
Backend BackendOf(IUnknown* object);

// Refusals, for the callers' null-object paths. `call` is a creation call's name: "D3D11CreateDevice",
// "CreateDXGIFactory", "CreateSwapChain", "CreateTexture2D", "CreateRenderTargetView", "CreateBuffer",
// "CreateVertexShader", ... `count` < 0 refuses every later call, otherwise only the next `count`. A
// refused call returns E_FAIL (DXGI_ERROR_UNSUPPORTED for D3D11CreateDevice) and null. Both back ends
// honour it. The environment variable KE2_D3D11_REFUSE="D3D11CreateDevice,CreateSwapChain" refuses the
// named calls always.
void RefuseCreation(const char* call, int count = -1);
void ClearRefusals();

// While `owner` is set on this thread, a shader stage made from bytes inside its buffer keeps a
// reference to it instead of a copy of the code; the owner's bytes must stay unchanged while it lives.
// Null ends it.
void ShaderCodeOwnerSet(IUnknown* owner, const void* bytes, SIZE_T size);

// Objects of the layer now alive (either back end, every kind): 0 after a clean shut-down.
int LiveObjectCount();

// The recording back end's log: one entry per call on its devices, contexts, factories, adapters,
// outputs and swap chains, in call order. `args` lists the arguments as text; objects appear as "#id"
// (ObjectId), null as "null", floats with %g, for example
//   {"ClearRenderTargetView", "#7 0 0.156863 0.392157 1"}, {"Present", "1 0"}.
struct RecordedCall {
    std::string name;
    std::string args;
};
std::vector<RecordedCall> RecordedCalls();
std::vector<std::string> RecordedCallNames();
void ClearRecordedCalls();
// Keeps only the last `limit` calls (0: all). The environment variable KESTRANE_RECORD_LOG_MAX sets it at
// start, so that a long headless run does not grow the log without bound.
void RecordedCallLimitSet(size_t limit);

// A stable number for any object of the layer (both back ends), 0 for null.
unsigned ObjectId(IUnknown* object);

// The recording back end's machine, for later devices and factories: its output's modes (any order;
// listed as given for the RGBA/BGRA 8-bit formats), the desktop size, the adapter's description and the
// highest sample count with a quality level (counts 1, 2, 4, 8, ... up to it are supported, each with
// one quality level).
void SetRecordingDisplayModes(const std::vector<DXGI_MODE_DESC>& modes);
void SetRecordingDesktopSize(UINT width, UINT height);
void SetRecordingAdapterDescription(const wchar_t* description);
void SetRecordingMaxSampleCount(UINT count);
// Back to the defaults: 640x480, 800x600, 1024x768, 1280x720, 1280x1024, 1920x1080 at 60 Hz, a 1920x1080
// desktop, "Recording Adapter", 8 samples; no refusals; an empty log.
void ResetRecordingMachine();

// GL calls the OpenGL back end has sent so far, all devices together: state, bindings, uploads, clears,
// draws and the swap (the draw path sends only what changed since the last draw).
uint64_t GlCallCount();

// Problems the OpenGL back end found with shader stages, one message each in the order found (each is
// also printed): a stage it could not make a program of, or a pipeline whose stages do not fit (a stage
// reads an input the stage before it does not write, or writes as another type).
std::vector<std::string> ShaderProblems();
void ClearShaderProblems();

// Frames presented by a swap chain of either back end (as IDXGISwapChain::GetLastPresentCount).
UINT PresentCount(IDXGISwapChain* swapChain);

} // namespace d3d11
