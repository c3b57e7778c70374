// Process-wide bookkeeping: object numbers, the live count, back-end choice, refusals and the log.
#include <cstdlib>
#include <mutex>
#include <sstream>

#include "d3d11/internal.h"

namespace d3d11 {
namespace detail {
namespace {

// Starts at 1 because ObjectId returns 0 for null and untracked objects.
std::atomic<unsigned> gNextId{1};
std::atomic<int> gLive{0};
std::atomic<bool> gForceRecording{false};

// State shared by the free functions below, which hold the mutex whenever they touch a member.
struct Shared {
    std::mutex mutex;
    std::map<std::string, int> refusals; // call -> remaining (-1 always)
    std::vector<RecordedCall> log;
    size_t logLimit = 0; // 0: unbounded
    RecordingMachine machine;
    // A limit that is not a number is read by strtoull as 0, which leaves the log unbounded.
    Shared() {
        machine = Defaults();
        // Test aid: KESTRANE_RECORD_LOG_MAX=N keeps only the last N calls, for long headless runs.
        if (const char* env = std::getenv("KESTRANE_RECORD_LOG_MAX"))
            logLimit = static_cast<size_t>(std::strtoull(env, nullptr, 10));
    }
    // Shared by the constructor and ResetRecordingMachine, so a reset returns to exactly the
    // starting modes.
    static RecordingMachine Defaults() {
        RecordingMachine m;
        const UINT sizes[][2] = {{640, 480},  {800, 600},   {1024, 768},
                                 {1280, 720}, {1280, 1024}, {1920, 1080}};
        for (auto& s : sizes)
            m.modes.push_back(DXGI_MODE_DESC{s[0],
                                             s[1],
                                             {60, 1},
                                             DXGI_FORMAT_R8G8B8A8_UNORM,
                                             DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE,
                                             DXGI_MODE_SCALING_UNSPECIFIED});
        return m;
    }
};

Shared& S() {
    static Shared* s = new Shared; // outlives every static destructor that might release objects
    return *s;
}

bool EnvNamesCall(const char* call) {
    const char* env = std::getenv("KE2_D3D11_REFUSE");
    if (!env || !*env) return false;
    // The commas at both ends make only whole names match: "CreateBuffer,Map" becomes
    // ",CreateBuffer,Map,", which contains ",Map," but not ",Buffer,". Spaces are not trimmed.
    std::string list = std::string(",") + env + ",";
    return list.find(std::string(",") + call + ",") != std::string::npos;
}

} // namespace

Tracked::Tracked(Backend backend) : id_(gNextId++), backend_(backend) {
    ++gLive;
}
Tracked::~Tracked() {
    --gLive;
}

Tracked* AsTracked(IUnknown* object) {
    // A checked cast, because the object may come from elsewhere; anything that is not a Tracked
    // gives null.
    return object ? dynamic_cast<Tracked*>(object) : nullptr;
}

bool Refused(const char* call) {
    // Refusals named in the environment come first and use up no count.
    if (EnvNamesCall(call)) return true;
    Shared& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.refusals.find(call);
    if (it == s.refusals.end()) return false;
    if (it->second < 0) return true;
    if (it->second == 0) return false;
    // With a count of 2, the first call lowers it to 1, the second to 0 and removes the entry;
    // both are refused and the third goes through. Negative counts return earlier and never run
    // out.
    if (--it->second == 0) s.refusals.erase(it);
    return true;
}

bool Recording(Backend b) {
    return b == Backend::Recording;
}

// With a limit of 100 the log grows to 200 entries and is then cut to the newest 100. Up to 199
// may therefore be stored between calls, which is why readers start at LogBegin.
void Log(std::string name, std::string args) {
    Shared& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.log.push_back(RecordedCall{std::move(name), std::move(args)});
    // Trimmed in halves, so a bounded log costs no more per call than an unbounded one.
    if (s.logLimit > 0 && s.log.size() >= 2 * s.logLimit)
        s.log.erase(s.log.begin(), s.log.end() - static_cast<std::ptrdiff_t>(s.logLimit));
}

// The last `limit` entries of the log (all when unbounded).
static std::vector<RecordedCall>::const_iterator LogBegin(const Shared& s) {
    // The caller must hold the mutex for as long as it uses the iterator. With a limit of 100 and
    // 150 stored entries, reading starts at index 50.
    if (s.logLimit == 0 || s.log.size() <= s.logLimit) return s.log.begin();
    return s.log.end() - static_cast<std::ptrdiff_t>(s.logLimit);
}

static void Sep(std::string& s) {
    if (!s.empty()) s += ' ';
}

Args& Args::operator<<(IUnknown* o) {
    Sep(s);
    if (!o) {
        s += "null";
    } else {
        s += '#';
        // Objects are written by number rather than address, so the text does not depend on where
        // they were allocated. An untracked object shows as #0.
        s += std::to_string(ObjectId(o));
    }
    return *this;
}

Args& Args::operator<<(const char* t) {
    Sep(s);
    s += t ? t : "null";
    return *this;
}

Args& Args::operator<<(float v) {
    Sep(s);
    char buf[32];
    // %g drops trailing zeros and keeps six significant digits, so 1.0f is logged as 1 and 0.5f as
    // 0.5.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    s += buf;
    return *this;
}

Args& Args::operator<<(int v) {
    Sep(s);
    s += std::to_string(v);
    return *this;
}

Args& Args::operator<<(UINT v) {
    Sep(s);
    s += std::to_string(v);
    return *this;
}

Args& Args::operator<<(uint64_t v) {
    Sep(s);
    s += std::to_string(v);
    return *this;
}

Backend ChosenBackend(D3D_DRIVER_TYPE driver) {
    // The null and reference drivers record whatever the override says; other driver types record
    // only when it is forced.
    if (driver == D3D_DRIVER_TYPE_NULL || driver == D3D_DRIVER_TYPE_REFERENCE) return Backend::Recording;
    return RecordingBackendForced() ? Backend::Recording : Backend::OpenGL;
}

RecordingMachine RecordingMachineNow() {
    Shared& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Returned by value, so the caller can read its copy without the lock.
    return s.machine;
}

} // namespace detail

using namespace detail;

void ForceRecordingBackend(bool on) {
    gForceRecording = on;
}

bool RecordingBackendForced() {
    // The flag wins over the environment. Switching it off does not cancel a recording back end
    // requested by the variable, which is read again on each call.
    if (gForceRecording) return true;
    const char* env = std::getenv("KE2_D3D11_BACKEND");
    return env && std::string(env) == "recording";
}

Backend BackendOf(IUnknown* object) {
    Tracked* t = AsTracked(object);
    // Null and untracked objects count as OpenGL.
    return t ? t->backend() : Backend::OpenGL;
}

void RefuseCreation(const char* call, int count) {
    if (!call) return;
    Shared& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // A positive count replaces what was left instead of adding to it, 0 lifts the refusal, and
    // any negative count is stored as -1.
    if (count == 0)
        s.refusals.erase(call);
    else
        s.refusals[call] = count < 0 ? -1 : count;
}

void ClearRefusals() {
    Shared& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.refusals.clear();
}

int LiveObjectCount() {
    return gLive;
}

std::vector<RecordedCall> RecordedCalls() {
    Shared& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return std::vector<RecordedCall>(LogBegin(s), s.log.cend());
}

void RecordedCallLimitSet(size_t limit) {
    Shared& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Nothing is trimmed here: readers apply the new limit at once through LogBegin, and the next
    // Log call may shorten the stored entries.
    s.logLimit = limit;
}

std::vector<std::string> RecordedCallNames() {
    Shared& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<std::string> names;
    for (auto it = LogBegin(s); it != s.log.cend(); ++it)
        names.push_back(it->name);
    return names;
}

void ClearRecordedCalls() {
    Shared& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.log.clear();
}

unsigned ObjectId(IUnknown* object) {
    Tracked* t = AsTracked(object);
    return t ? t->id() : 0;
}

void SetRecordingDisplayModes(const std::vector<DXGI_MODE_DESC>& modes) {
    Shared& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Seen by later calls of RecordingMachineNow; a RecordingGpu made earlier keeps its copy.
    s.machine.modes = modes;
}

void SetRecordingDesktopSize(UINT width, UINT height) {
    Shared& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.machine.desktopWidth = width;
    s.machine.desktopHeight = height;
}

void SetRecordingAdapterDescription(const wchar_t* description) {
    Shared& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.machine.adapter = description ? description : L"";
}

void SetRecordingMaxSampleCount(UINT count) {
    Shared& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // An upper bound rather than an exact choice: 8 lets SupportsSamples accept 1, 2, 4 and 8.
    s.machine.maxSamples = count;
}

void ResetRecordingMachine() {
    Shared& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Resets the machine, refusals and log only. The log limit, the forced back-end flag, object
    // numbers and live count stay as they are.
    s.machine = Shared::Defaults();
    s.refusals.clear();
    s.log.clear();
}

UINT PresentCount(IDXGISwapChain* swapChain) {
    UINT n = 0;
    if (swapChain) swapChain->GetLastPresentCount(&n);
    return n;
}

} // namespace d3d11
