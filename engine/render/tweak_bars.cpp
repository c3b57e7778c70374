// Tweak bars: the table of bars over the tweak-bar library, their setters (text definitions) and
// queries (parameter reads), their save and rebuild across a restart of the library, and the
// bindings of a host's variables to a bar.
#include "render/tweak_bars.h"

#include "anttweakbar/anttweakbar.h"
#include "core/core_services.h"
#include "core/device.h"
#include "core/helpers.h"
#include "core/object_table.h"
#include "core/settings.h"
#include "core/window.h"
#include "ke2_core.h"
#include "ke2_maths.h"
#include "ke2_tweakbars.h"
#include "win32/window.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Keeps a table of tweak bars in which each record pairs a host's handle with a library bar and a
// copy of that bar's settings. Setters turn their arguments into definition strings, pass them to
// the library and, for most settings, store the value in the record or in a global; queries read
// the library back. Before the library is stopped, the save reads each bar's state into its record
// and deletes the library bar; after the next start, the rebuild recreates the bars from those
// records, so the host's handles keep working. Bindings add a host's variables to shown bars under
// names numbered by two shared counters.
struct AntTweakBarRecord : ke2::TableSlot {
    TwBar* bar = nullptr;
    // The record's own slot number, from which the loops rebuild the host's handle; zero once
    // destroyed.
    int handle = 0;
    std::string name, help;
    int colorRed = 0, colorGreen = 0, colorBlue = 0, colorAlpha = 0;
    bool darkText = false;
    // Location and size are in interface units, not pixels, so they carry over to another display
    // size.
    D3DXVECTOR2 location{0, 0};
    D3DXVECTOR2 size{0, 0};
    int valuesWidth = 0;
    float refreshSeconds = 0;
    bool visible = false, iconified = false, iconifiable = false, movable = false, resizable = false,
         alwaysOnTop = false, alwaysOnBottom = false;
};

ke2::ObjectTable<AntTweakBarRecord> gAntTweakBarTable("AntTweakBar not created.\nMax limit reached");

bool On() {
    return gDisplaySettings.AntTweakBar;
}

// The live record of a handle while the switch is on; stale, freed and out-of-range handles are
// treated as null, so a reused slot is never reached through an old copy.
AntTweakBarRecord* Bar(ANTTWEAKBAR* handle) {
    // Checked first because the table may not be allocated yet, or may already be released.
    if (!On() || !handle || !gAntTweakBarTable.Allocated()) return nullptr;
    return gAntTweakBarTable.Get(handle);
}

// A live record whose library bar exists.
TwBar* LibraryBar(ANTTWEAKBAR* handle) {
    AntTweakBarRecord* r = Bar(handle);
    return r && r->bar && TwGetBarName(r->bar) ? r->bar : nullptr;
}

// The code takes the library's bar at index 0 to be its help bar; the result may be null.
TwBar* HelpBar() {
    return TwGetBarByIndex(0);
}

// Caller text between single quotes: each quote doubled, so the text cannot end the value.
std::string Quoted(const char* text) {
    std::string out;
    for (const char* s = text ? text : ""; *s; ++s) {
        out += *s;
        if (*s == '\'') out += '\'';
    }
    return out;
}

// Builds one library definition: a space, the bar's name, then the parameters. The text must start
// with its own space, or it would run into the name: "GLOBAL" with " IconMargin ='32 32' " gives "
// GLOBAL IconMargin ='32 32' ".
void Define(const char* barName, const std::string& text) {
    if (!barName) return;
    TwDefine((std::string(" ") + barName + text).c_str());
}
void DefineBar(TwBar* bar, const std::string& text) {
    if (bar) Define(TwGetBarName(bar), text);
}
// GLOBAL in place of a bar name addresses the settings shared by all bars.
void DefineGlobal(const std::string& text) {
    Define("GLOBAL", text);
}
void DefineHelp(const std::string& text) {
    if (TwBar* help = HelpBar()) Define(TwGetBarName(help), text);
}

const char* TrueFalse(bool on) {
    return on ? "'true' " : "'false' ";
}

// A float limit written into an int definition: saturated at the int range (NaN as 0), as a plain
// cast of a value outside it is undefined.
int SaturatedInt(float v) {
    // NaN is the one value that differs from itself.
    if (!(v == v)) return 0;
    if (v <= -2147483648.0f) return INT_MIN;
    // The bound is 2 to the power 31, since INT_MAX itself has no exact float. FLT_MAX therefore
    // gives 2147483647, while 2.9 falls through to the cast and gives 2.
    if (v >= 2147483648.0f) return INT_MAX;
    return static_cast<int>(v);
}

// The attribute lets the compiler check arguments against a literal format.
std::string Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Formatted(const char* format, ...) {
    char buffer[ke2::kMessageBufferSize];
    va_list args;
    va_start(args, format);
    // Longer text is cut to the buffer size and still terminated.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Gives 0 when the library writes nothing. A null bar addresses a global parameter.
int ReadInt(TwBar* bar, const char* param) {
    int32_t v = 0;
    TwGetParam(bar, nullptr, param, TW_PARAM_INT32, 1, &v);
    return v;
}
bool ReadSwitch(TwBar* bar, const char* param) {
    return ReadInt(bar, param) == 1;
}
std::string ReadText(TwBar* bar, const char* param) {
    // Room for 259 characters and the terminator, the same limit CopyOut and the saved name keep.
    char text[260] = {};
    TwGetParam(bar, nullptr, param, TW_PARAM_CSTRING, sizeof text, text);
    return text;
}
// The caller's buffer must hold 260 bytes; longer text is cut at 259 characters.
void CopyOut(char* out, const std::string& text) {
    if (!out) return;
    const size_t n = std::min<size_t>(text.size(), 259);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

// A bar cannot be kept both on top and at the bottom, so switching one on switches the other off.
// Switching one off leaves the other as it was.
void AlwaysOnTopDefine(const char* name, bool on) {
    if (!name) return;
    Define(name, std::string(" AlwaysTop =") + TrueFalse(on));
    if (on) Define(name, std::string(" AlwaysBottom =") + "'false' ");
}
void AlwaysOnBottomDefine(const char* name, bool on) {
    if (!name) return;
    if (on) {
        Define(name, std::string(" AlwaysTop =") + "'false' ");
        Define(name, std::string(" AlwaysBottom =") + "'true' ");
    } else {
        Define(name, std::string(" AlwaysBottom =") + "'false' ");
    }
}

// Setters scale by the current display size, whereas the location and size queries use the
// previous one. That difference is what rescales bars when they are saved and rebuilt across a
// change of resolution.
float W() {
    return static_cast<float>(gDisplayWidth);
}
float H() {
    return static_cast<float>(gDisplayHeight);
}

} // namespace

// These hold the library-wide settings across a restart: the save fills them and the rebuild
// applies them.
std::string gAntTweakBarIconPosition = "BottomLeft";
bool gAntTweakBarIconAlignVertical = true;
int gAntTweakBarIconMarginX = 32, gAntTweakBarIconMarginY = 32;
bool gAntTweakBarFontResizable = true;
// Also read by iAntTweakBarVisibleCount, which counts the help bar by this flag.
bool gAntTweakBarHelpVisible = true;
bool gAntTweakBarHelpAlwaysOnTop = false, gAntTweakBarHelpAlwaysOnBottom = false;
// Numbers the entries of all bars and all value kinds, so that two entries added between resets
// never share a name.
int gAntTweakBarValueCounter = 0;
int gAntTweakBarSeparatorCounter = 0;

TwBar* AntTweakBarLibraryBar(ANTTWEAKBAR* bar) {
    return LibraryBar(bar);
}

// The table and the library ---------------------------------------------------------------------

void AntTweakBarTableAllocate() {
    gAntTweakBarTable.Allocate(gObjectLimits.AntTweakBar);
}

// Clears the records only. The library bars themselves are deleted by AntTweakBarsSave or
// TweakBarLibraryStop.
void AntTweakBarTableRelease() {
    if (gAntTweakBarTable.Allocated())
        for (int slot = 0; slot < gAntTweakBarTable.HighWater() && slot < gAntTweakBarTable.Limit(); ++slot) {
            AntTweakBarRecord& r = gAntTweakBarTable.Slot(slot);
            // Done before the table is released, so no slot is left marked live.
            r.inUse = r.freed = 0;
            r.name.clear();
            r.bar = nullptr;
        }
    gAntTweakBarTable.Release();
}

// After a reset, a host that repeats its binding calls in the same order gets the same entry names
// again.
void AntTweakBarFrameCountersReset() {
    gAntTweakBarValueCounter = 0;
    gAntTweakBarSeparatorCounter = 0;
}

// The device and the display size must be set before this runs, since both are handed to the
// library here.
void TweakBarLibraryStart() {
    TwInit(TW_DIRECT3D11, gD3DDevice);
    TwWindowSize(gDisplayWidth, gDisplayHeight);
    tw::RendererSet(TweakBarsDrawDataRender);
}

// Deletes the library bars, so AntTweakBarsSave has to run first if they are to come back.
void TweakBarLibraryStop() {
    TwDeleteAllBars();
    TwTerminate();
    // The draw callback is removed before its resources are released, so no later draw can build
    // them again.
    tw::RendererSet(nullptr);
    TweakBarRendererRelease();
}

void TweakBarsDraw() {
    TwDraw();
}

// True when the library used the message, so the caller can keep it from the rest of the program.
bool TweakBarEventHandle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return TwEventWin(window, message, wParam, lParam) != 0;
}

// Moves each live bar's state into its record and deletes the library bar. The record stays in use
// with a null bar, which keeps the host's handle valid until AntTweakBarsRebuild.
void AntTweakBarsSave() {
    if (!On() || !gAntTweakBarTable.Allocated()) return;
    // Slot 0 is skipped because it stands for the null handle.
    for (int slot = 1; slot < gAntTweakBarTable.HighWater() && slot < gAntTweakBarTable.Limit(); ++slot) {
        AntTweakBarRecord& r = gAntTweakBarTable.Slot(slot);
        if (!r.inUse || r.freed) continue;
        ANTTWEAKBAR* h = ke2::HandleFromSlot<ANTTWEAKBAR>(r.handle);
        TwBar* bar = LibraryBar(h);
        // Without a library bar there is nothing to read; the record keeps what it already holds,
        // so a second save does not overwrite the first.
        if (!bar) continue;
        r.name = std::string(TwGetBarName(bar)).substr(0, 259);
        r.help = ReadText(bar, "Help");
        iAntTweakBarColor(h, &r.colorRed, &r.colorGreen, &r.colorBlue, &r.colorAlpha);
        r.darkText = iAntTweakBarTextBrightness(h);
        // Converted from pixels with the previous display size, the one the bar was laid out for.
        iAntTweakBarLocation(h, &r.location);
        iAntTweakBarSize(h, &r.size.x, &r.size.y);
        r.valuesWidth = ReadInt(bar, "ValuesWidth");
        double refresh = 0.0;
        TwGetParam(bar, nullptr, "Refresh", TW_PARAM_DOUBLE, 1, &refresh);
        r.refreshSeconds = static_cast<float>(refresh);
        r.visible = ReadSwitch(bar, "Visible");
        r.movable = ReadSwitch(bar, "Movable");
        r.resizable = ReadSwitch(bar, "Resizable");
        r.alwaysOnTop = ReadSwitch(bar, "AlwaysTop");
        r.alwaysOnBottom = ReadSwitch(bar, "AlwaysBottom");
        r.iconified = ReadSwitch(bar, "Iconified");
        r.iconifiable = ReadSwitch(bar, "Iconifiable");
        // Library-wide settings, read again for each bar with the same result. With no live bar
        // they are not read, and the globals keep their values.
        gAntTweakBarIconPosition = ReadText(nullptr, "IconPos");
        gAntTweakBarIconAlignVertical = iAntTweakBarIconifiedAlign();
        int32_t margin[2] = {0, 0};
        TwGetParam(nullptr, nullptr, "IconMargin", TW_PARAM_INT32, 2, margin);
        gAntTweakBarIconMarginX = margin[0];
        gAntTweakBarIconMarginY = margin[1];
        gAntTweakBarFontResizable = ReadSwitch(nullptr, "FontResizable");
        gAntTweakBarHelpVisible = ReadSwitch(HelpBar(), "Visible");
        gAntTweakBarHelpAlwaysOnTop = ReadSwitch(HelpBar(), "AlwaysTop");
        gAntTweakBarHelpAlwaysOnBottom = ReadSwitch(HelpBar(), "AlwaysBottom");
        // Last, because the queries above reach the bar through the record and would find nothing
        // once it is gone.
        TwDeleteBar(bar);
        r.bar = nullptr;
    }
}

// Recreates a library bar for each live record and puts its saved settings back through the
// ordinary setters. It needs a started library and records filled by AntTweakBarsSave.
void AntTweakBarsRebuild() {
    if (!On() || !gAntTweakBarTable.Allocated()) return;
    bool any = false;
    for (int slot = 1; slot < gAntTweakBarTable.HighWater() && slot < gAntTweakBarTable.Limit(); ++slot) {
        AntTweakBarRecord& r = gAntTweakBarTable.Slot(slot);
        if (!r.inUse || r.freed) continue;
        any = true;
        // Stored before the setters run, as they look the bar up through the record. If creation
        // fails, they find no bar and leave the saved values alone.
        r.bar = TwNewBar(r.name.c_str());
        ANTTWEAKBAR* h = ke2::HandleFromSlot<ANTTWEAKBAR>(r.handle);
        // The setters store into the record as they go: work from a copy of what was saved.
        const AntTweakBarRecord saved = r;
        // The setter takes a non-const pointer, so it gets a copy of the text.
        std::string help = saved.help;
        iAntTweakBarHelpDescriptionSet(h, help.data());
        iAntTweakBarColorSet(h, saved.colorRed, saved.colorGreen, saved.colorBlue, saved.colorAlpha);
        iAntTweakBarTextBrightnessSet(h, saved.darkText);
        D3DXVECTOR2 location = saved.location;
        // Converted back to pixels with the current display size. A bar saved at pixel 960 of a
        // 1920 wide display has x = 0 and returns at pixel 640 of a 1280 wide one.
        iAntTweakBarLocationSet(h, &location);
        iAntTweakBarSizeSet(h, saved.size.x, saved.size.y);
        iAntTweakBarValueColumnWidthSet(h, saved.valuesWidth);
        iAntTweakBarRefreshRateSet(h, saved.refreshSeconds);
        // Showing a bar also brings back a mouse cursor the host had hidden.
        if (saved.visible)
            iAntTweakBarShow(h);
        else
            iAntTweakBarHide(h);
        iAntTweakBarMovableEnableSet(h, saved.movable);
        iAntTweakBarResizableEnableSet(h, saved.resizable);
        // The order of these two does not matter to the result: at most one is on, and switching
        // the other off does not disturb it.
        iAntTweakBarAlwaysOnTopEnableSet(h, saved.alwaysOnTop);
        iAntTweakBarAlwaysOnBottomEnableSet(h, saved.alwaysOnBottom);
        iAntTweakBarIconifiedSet(h, saved.iconified);
        iAntTweakBarIconifiedEnableSet(h, saved.iconifiable);
    }
    // With no bar to rebuild, the shared settings are left as the library has them.
    if (!any) return;
    std::string position = gAntTweakBarIconPosition;
    iAntTweakBarIconifiedPositionSet(position.data());
    iAntTweakBarIconifiedAlignSet(gAntTweakBarIconAlignVertical);
    iAntTweakBarIconifiedMarginSet(gAntTweakBarIconMarginX, gAntTweakBarIconMarginY);
    // The font size is not among the saved settings, so each rebuild sets it to 2.
    iAntTweakBarFontSizeSet(2);
    iAntTweakBarFontResizeEnableSet(gAntTweakBarFontResizable);
    if (gAntTweakBarHelpVisible)
        iAntTweakBarHelpAndShortcutsShow();
    else
        iAntTweakBarHelpAndShortcutsHide();
    iAntTweakBarHelpAndShortcutsAlwaysOnTopEnableSet(gAntTweakBarHelpAlwaysOnTop);
    iAntTweakBarHelpAndShortcutsAlwaysOnBottomEnableSet(gAntTweakBarHelpAlwaysOnBottom);
}

// Bars ----------------------------------------------------------------------------------------------

ANTTWEAKBAR* iAntTweakBarCreate(char* name) {
    if (!On() || !gAntTweakBarTable.Allocated()) return nullptr;
    // Reserved first, so that a full table does not leave a library bar without a record.
    const int slot = gAntTweakBarTable.ReserveSlot();
    if (!slot) return nullptr;
    TwBar* bar = TwNewBar(name);
    if (!bar) {
        ke2::ShowEngineMessage("AntTweakBar Not Created");
        return nullptr;
    }
    AntTweakBarRecord& r = gAntTweakBarTable.Slot(slot);
    r.bar = bar;
    r.name = name ? name : "";
    r.handle = slot;
    gAntTweakBarTable.CommitSlot(slot);
    return ke2::HandleFromSlot<ANTTWEAKBAR>(slot);
}

// Looks up the record rather than the library bar, so a bar can also be destroyed between a save
// and a rebuild. The caller's handle is set to null; other copies become stale and are then
// treated as null.
bool iAntTweakBarDestroy(ANTTWEAKBAR*& handle) {
    AntTweakBarRecord* r = Bar(handle);
    if (!r) return false;
    r->handle = 0;
    r->name.clear();
    r->help.clear();
    r->visible = true;
    if (r->bar) TwDeleteBar(r->bar);
    r->bar = nullptr;
    // Needs the handle's value, so it comes before the handle is cleared.
    gAntTweakBarTable.MarkFreed(reinterpret_cast<intptr_t>(handle));
    handle = nullptr;
    return true;
}

// The library's own count, not the table's: a record waiting for its rebuild is not included.
int iAntTweakBarCount() {
    return On() ? TwGetBarCount() : 0;
}

// Counts by the stored flags and includes the help bar: a visible help bar and two shown bars give
// 3.
int iAntTweakBarVisibleCount() {
    if (!On() || !gAntTweakBarTable.Allocated()) return 0;
    int count = gAntTweakBarHelpVisible ? 1 : 0;
    for (int slot = 1; slot < gAntTweakBarTable.HighWater() && slot < gAntTweakBarTable.Limit(); ++slot) {
        const AntTweakBarRecord& r = gAntTweakBarTable.Slot(slot);
        count += r.inUse && !r.freed && r.visible;
    }
    return count;
}

namespace {
void AllSet(bool show) {
    if (!On() || !gAntTweakBarTable.Allocated()) return;
    if (show)
        iAntTweakBarHelpAndShortcutsShow();
    else
        iAntTweakBarHelpAndShortcutsHide();
    for (int slot = 1; slot < gAntTweakBarTable.HighWater() && slot < gAntTweakBarTable.Limit(); ++slot) {
        // Freed slots need no test here, since show and hide ignore a handle without a live
        // library bar.
        ANTTWEAKBAR* h = ke2::HandleFromSlot<ANTTWEAKBAR>(gAntTweakBarTable.Slot(slot).handle);
        if (show)
            iAntTweakBarShow(h);
        else
            iAntTweakBarHide(h);
    }
}
} // namespace

void iAntTweakBarHideAll() {
    AllSet(false);
}
void iAntTweakBarShowAll() {
    AllSet(true);
}

// Setters ------------------------------------------------------------------------------------------

void iAntTweakBarLabelSet(ANTTWEAKBAR* h, char* label) {
    DefineBar(LibraryBar(h), " Label ='" + Quoted(label) + "' ");
}
void iAntTweakBarHelpDescriptionSet(ANTTWEAKBAR* h, char* text) {
    TwBar* bar = LibraryBar(h);
    if (!bar) return;
    DefineBar(bar, " Help ='" + Quoted(text) + "' ");
    // The second lookup cannot fail, because LibraryBar has just found the same live record. The
    // other setters rely on this too.
    Bar(h)->help = text ? text : "";
}
void iAntTweakBarColorSet(ANTTWEAKBAR* h, int red, int green, int blue, int alpha) {
    TwBar* bar = LibraryBar(h);
    if (!bar) return;
    // The value's closing quote sits inside the format, and alpha is a parameter of its own: 10,
    // 20, 30, 128 gives " Color ='10 20 30' Alpha = 128".
    DefineBar(bar, " Color ='" + Formatted("%d %d %d' Alpha = %d", red, green, blue, alpha));
    AntTweakBarRecord* r = Bar(h);
    r->colorRed = red, r->colorGreen = green, r->colorBlue = blue, r->colorAlpha = alpha;
}
void iAntTweakBarTextBrightnessSet(ANTTWEAKBAR* h, bool dark) {
    TwBar* bar = LibraryBar(h);
    if (!bar) return;
    DefineBar(bar, std::string(" Text ='") + (dark ? "Dark" : "Light") + "' ");
    Bar(h)->darkText = dark;
}
// Takes interface units with the origin at the centre of the display: x runs from -16 at the left
// edge to 16 at the right, y from 12 at the top to -12 at the bottom. A null location is ignored.
void iAntTweakBarLocationSet(ANTTWEAKBAR* h, D3DXVECTOR2* location) {
    TwBar* bar = LibraryBar(h);
    if (!bar || !location) return;
    // The range covers three display widths, so a bar may lie off the display. At 1280 wide, x =
    // -16 is a third of the way from -1280 to 2560, which is pixel 0.
    const int px = static_cast<int>(iFloatInterpolate(location->x, -48, 48, -W(), 2 * W()));
    // The input range runs from 36 down to -36 because y points up in interface units and down in
    // pixels.
    const int py = static_cast<int>(iFloatInterpolate(location->y, 36, -36, -H(), 2 * H()));
    DefineBar(bar, " Position ='" + Formatted("%d %d' ", px, py));
    // Stored in the units given, not in the rounded pixels.
    Bar(h)->location = *location;
}
void iAntTweakBarSizeSet(ANTTWEAKBAR* h, float width, float height) {
    TwBar* bar = LibraryBar(h);
    if (!bar) return;
    // The display is 32 units wide and 24 high, so a width of 8 on a 1280 wide display becomes 320
    // pixels.
    const int pw = static_cast<int>(iFloatInterpolate(width, 0, 32, 0, W()));
    const int ph = static_cast<int>(iFloatInterpolate(height, 0, 24, 0, H()));
    DefineBar(bar, " Size ='" + Formatted("%d %d' ", pw, ph));
    Bar(h)->size = {width, height};
}
void iAntTweakBarValueColumnWidthSet(ANTTWEAKBAR* h, int pixels) {
    TwBar* bar = LibraryBar(h);
    if (!bar) return;
    DefineBar(bar, " ValuesWidth ='" + Formatted("%d' ", pixels));
    Bar(h)->valuesWidth = pixels;
}
void iAntTweakBarRefreshRateSet(ANTTWEAKBAR* h, float seconds) {
    TwBar* bar = LibraryBar(h);
    if (!bar) return;
    // The library gets three decimals, so 0.0166 is sent as 0.017, while the record keeps the full
    // value.
    DefineBar(bar, " Refresh ='" + Formatted("%0.3f' ", seconds));
    Bar(h)->refreshSeconds = seconds;
}
void iAntTweakBarHide(ANTTWEAKBAR* h) {
    TwBar* bar = LibraryBar(h);
    if (!bar) return;
    DefineBar(bar, std::string(" Visible ='") + "false' ");
    // BindingBar tests this flag, so hiding a bar also stops new entries from being added to it.
    Bar(h)->visible = false;
}
void iAntTweakBarShow(ANTTWEAKBAR* h) {
    TwBar* bar = LibraryBar(h);
    if (!bar) return;
    // A bar is worked with the mouse, so a cursor the host hid comes back.
    if (gWindowsMouseHidden) {
        // ShowCursor keeps a count of its calls, so it is called once and the flag cleared;
        // repeated shows would otherwise push the count up.
        ShowCursor(TRUE);
        gWindowsMouseHidden = false;
    }
    DefineBar(bar, std::string(" Visible ='") + "true' ");
    Bar(h)->visible = true;
}

namespace {
// Sends one on/off parameter to the library and stores it in the record field chosen by the member
// pointer, so the two cannot drift apart here.
void SwitchSet(ANTTWEAKBAR* h, const char* param, bool on, bool AntTweakBarRecord::*field) {
    TwBar* bar = LibraryBar(h);
    if (!bar) return;
    DefineBar(bar, std::string(" ") + param + " =" + TrueFalse(on));
    Bar(h)->*field = on;
}
} // namespace

void iAntTweakBarMovableEnableSet(ANTTWEAKBAR* h, bool on) {
    SwitchSet(h, "Movable", on, &AntTweakBarRecord::movable);
}
void iAntTweakBarResizableEnableSet(ANTTWEAKBAR* h, bool on) {
    SwitchSet(h, "Resizable", on, &AntTweakBarRecord::resizable);
}
void iAntTweakBarIconifiedSet(ANTTWEAKBAR* h, bool on) {
    SwitchSet(h, "Iconified", on, &AntTweakBarRecord::iconified);
}
void iAntTweakBarIconifiedEnableSet(ANTTWEAKBAR* h, bool on) {
    SwitchSet(h, "Iconifiable", on, &AntTweakBarRecord::iconifiable);
}
void iAntTweakBarAlwaysOnTopEnableSet(ANTTWEAKBAR* h, bool on) {
    TwBar* bar = LibraryBar(h);
    if (!bar) return;
    AlwaysOnTopDefine(TwGetBarName(bar), on);
    AntTweakBarRecord* r = Bar(h);
    r->alwaysOnTop = on;
    // Repeats in the record what AlwaysOnTopDefine did in the library.
    if (on) r->alwaysOnBottom = false;
}
void iAntTweakBarAlwaysOnBottomEnableSet(ANTTWEAKBAR* h, bool on) {
    TwBar* bar = LibraryBar(h);
    if (!bar) return;
    AlwaysOnBottomDefine(TwGetBarName(bar), on);
    AntTweakBarRecord* r = Bar(h);
    r->alwaysOnBottom = on;
    if (on) r->alwaysOnTop = false;
}
// Nothing is stored here; the save reads the position back from the library.
void iAntTweakBarIconifiedPositionSet(char* position) {
    if (On()) DefineGlobal(" IconPos ='" + Quoted(position) + "' ");
}
void iAntTweakBarIconifiedAlignSet(bool vertical) {
    if (!On()) return;
    DefineGlobal(std::string(" IconAlign =") + (vertical ? "'Vertical'" : "'Horizontal'") + " ");
    gAntTweakBarIconAlignVertical = vertical;
}
void iAntTweakBarIconifiedMarginSet(int x, int y) {
    if (!On()) return;
    DefineGlobal(" IconMargin ='" + Formatted("%d %d' ", x, y));
    gAntTweakBarIconMarginX = x;
    gAntTweakBarIconMarginY = y;
}
// Lasts until the next rebuild, which sets its own size.
void iAntTweakBarFontSizeSet(int size) {
    if (On()) DefineGlobal(" FontSize ='" + Formatted("%d' ", size));
}
void iAntTweakBarFontResizeEnableSet(bool on) {
    if (!On()) return;
    DefineGlobal(std::string(" FontResizable =") + (on ? "'true'" : "'false'") + " ");
    gAntTweakBarFontResizable = on;
}
void iAntTweakBarHelpAndShortcutsHide() {
    if (!On()) return;
    DefineHelp(std::string(" Visible ='") + "false' ");
    // Stored even when there is no help bar to define, so the choice is still applied by a later
    // rebuild.
    gAntTweakBarHelpVisible = false;
}
void iAntTweakBarHelpAndShortcutsShow() {
    if (!On()) return;
    DefineHelp(std::string(" Visible ='") + "true' ");
    gAntTweakBarHelpVisible = true;
}
void iAntTweakBarHelpAndShortcutsAlwaysOnTopEnableSet(bool on) {
    if (!On()) return;
    TwBar* help = HelpBar();
    // A null name makes the define step do nothing, while the flags below still change.
    AlwaysOnTopDefine(help ? TwGetBarName(help) : nullptr, on);
    gAntTweakBarHelpAlwaysOnTop = on;
    if (on) gAntTweakBarHelpAlwaysOnBottom = false;
}
void iAntTweakBarHelpAndShortcutsAlwaysOnBottomEnableSet(bool on) {
    if (!On()) return;
    TwBar* help = HelpBar();
    AlwaysOnBottomDefine(help ? TwGetBarName(help) : nullptr, on);
    gAntTweakBarHelpAlwaysOnBottom = on;
    if (on) gAntTweakBarHelpAlwaysOnTop = false;
}

// Queries ------------------------------------------------------------------------------------------

void iAntTweakBarLabel(ANTTWEAKBAR* h, char* out) {
    if (TwBar* bar = LibraryBar(h)) CopyOut(out, TwGetBarName(bar));
}
void iAntTweakBarHelpDescription(ANTTWEAKBAR* h, char* out) {
    TwBar* bar = LibraryBar(h);
    // The library writes straight into the caller's buffer, which must hold 260 bytes. For a dead
    // handle it is left untouched.
    if (bar && out) TwGetParam(bar, nullptr, "Help", TW_PARAM_CSTRING, 260, out);
}
// Each output may be null. For a dead handle none is written, so callers should initialise them.
void iAntTweakBarColor(ANTTWEAKBAR* h, int* red, int* green, int* blue, int* alpha) {
    TwBar* bar = LibraryBar(h);
    if (!bar) return;
    int32_t rgb[3] = {0, 0, 0};
    TwGetParam(bar, nullptr, "Color", TW_PARAM_INT32, 3, rgb);
    const int a = ReadInt(bar, "Alpha");
    if (red) *red = rgb[0];
    if (green) *green = rgb[1];
    if (blue) *blue = rgb[2];
    if (alpha) *alpha = a;
}
bool iAntTweakBarTextBrightness(ANTTWEAKBAR* h) {
    TwBar* bar = LibraryBar(h);
    // The setter writes 'Dark', but the test is for lower case: it relies on the library reporting
    // the value that way. A dead handle counts as light text.
    return bar && ReadText(bar, "Text") == "dark";
}
// The inverse of the location setter, but based on the previous display size: with 1920 as the
// previous width, pixel 0 gives -16 and pixel 960 gives 0.
void iAntTweakBarLocation(ANTTWEAKBAR* h, D3DXVECTOR2* out) {
    TwBar* bar = LibraryBar(h);
    if (!bar || !out) return;
    int32_t p[2] = {0, 0};
    TwGetParam(bar, nullptr, "Position", TW_PARAM_INT32, 2, p);
    const float w = static_cast<float>(gPreviousDisplayWidth),
                hh = static_cast<float>(gPreviousDisplayHeight);
    out->x = iFloatInterpolate(static_cast<float>(p[0]), -w, 2 * w, -48, 48);
    out->y = iFloatInterpolate(static_cast<float>(p[1]), -hh, 2 * hh, 36, -36);
}
void iAntTweakBarSize(ANTTWEAKBAR* h, float* width, float* height) {
    TwBar* bar = LibraryBar(h);
    if (!bar) return;
    int32_t s[2] = {0, 0};
    TwGetParam(bar, nullptr, "Size", TW_PARAM_INT32, 2, s);
    const float w = static_cast<float>(gPreviousDisplayWidth),
                hh = static_cast<float>(gPreviousDisplayHeight);
    // With a previous width of 1280, 320 pixels give 8 units. Either output may be null.
    if (width) *width = iFloatInterpolate(static_cast<float>(s[0]), 0, w, 0, 32);
    if (height) *height = iFloatInterpolate(static_cast<float>(s[1]), 0, hh, 0, 24);
}
void iAntTweakBarValueColumnWidth(ANTTWEAKBAR* h, int* out) {
    TwBar* bar = LibraryBar(h);
    if (bar && out) *out = ReadInt(bar, "ValuesWidth");
}
void iAntTweakBarRefreshRate(ANTTWEAKBAR* h, float* out) {
    TwBar* bar = LibraryBar(h);
    if (!bar || !out) return;
    // This parameter is read as a double and then narrowed.
    double v = 0.0;
    TwGetParam(bar, nullptr, "Refresh", TW_PARAM_DOUBLE, 1, &v);
    *out = static_cast<float>(v);
}

namespace {
// False for a dead handle as well as for a switch that is off.
bool BarSwitch(ANTTWEAKBAR* h, const char* param) {
    TwBar* bar = LibraryBar(h);
    return bar && ReadSwitch(bar, param);
}
} // namespace

bool iAntTweakBarIsVisible(ANTTWEAKBAR* h) {
    return BarSwitch(h, "Visible");
}
bool iAntTweakBarIsMovable(ANTTWEAKBAR* h) {
    return BarSwitch(h, "Movable");
}
bool iAntTweakBarIsResizable(ANTTWEAKBAR* h) {
    return BarSwitch(h, "Resizable");
}
bool iAntTweakBarIsAlwaysOnTop(ANTTWEAKBAR* h) {
    return BarSwitch(h, "AlwaysTop");
}
bool iAntTweakBarIsAlwaysOnBottom(ANTTWEAKBAR* h) {
    return BarSwitch(h, "AlwaysBottom");
}
bool iAntTweakBarIsIconified(ANTTWEAKBAR* h) {
    return BarSwitch(h, "Iconified");
}
bool iAntTweakBarIsIconifiedEnable(ANTTWEAKBAR* h) {
    return BarSwitch(h, "Iconifiable");
}
void iAntTweakBarIconifiedPosition(char* out) {
    if (On() && out) TwGetParam(nullptr, nullptr, "IconPos", TW_PARAM_CSTRING, 260, out);
}
bool iAntTweakBarIconifiedAlign() {
    // Anything other than "horizontal" counts as vertical, including a value that could not be
    // read.
    return On() && ReadText(nullptr, "IconAlign") != "horizontal";
}
void iAntTweakBarIconifiedMargin(int* x, int* y) {
    if (!On()) return;
    int32_t m[2] = {0, 0};
    TwGetParam(nullptr, nullptr, "IconMargin", TW_PARAM_INT32, 2, m);
    if (x) *x = m[0];
    if (y) *y = m[1];
}
void iAntTweakBarFontSize(int* out) {
    if (On() && out) *out = ReadInt(nullptr, "FontSize");
}
bool iAntTweakBarFontIsResizable() {
    return On() && ReadSwitch(nullptr, "FontResizable");
}
bool iAntTweakBarHelpAndShortcutsIsVisible() {
    // The help bar is tested first because a null bar would make the read address a global
    // parameter instead.
    return On() && HelpBar() && ReadSwitch(HelpBar(), "Visible");
}
bool iAntTweakBarHelpAndShortcutsIsAlwaysOnTop() {
    return On() && HelpBar() && ReadSwitch(HelpBar(), "AlwaysTop");
}
bool iAntTweakBarHelpAndShortcutsIsAlwaysOnBottom() {
    return On() && HelpBar() && ReadSwitch(HelpBar(), "AlwaysBottom");
}

// Bindings -----------------------------------------------------------------------------------------

namespace {

// The library bar of a shown bar, the only kind bindings reach.
TwBar* BindingBar(ANTTWEAKBAR* h) {
    AntTweakBarRecord* r = Bar(h);
    // Tests the record's flag rather than asking the library, so the show and hide setters decide
    // whether entries are added.
    return r && r->visible ? LibraryBar(h) : nullptr;
}

// Leaves the help text's quote open, so `tail` must begin with the closing quote. With group Sun,
// label Size, no help and the tail "' Min=0 Max=10 " the result is " Group ='Sun'  Label ='Size'
// Help ='' Min=0 Max=10 ".
std::string EntryDefinition(char* group, char* label, char* help, const std::string& tail) {
    return " Group ='" + Quoted(group) + "'  Label ='" + Quoted(label) + "'  Help ='" + Quoted(help) + tail;
}

// Called after the entry is added, so the line follows it, in the same group. The counter only
// gives the separator its name.
void SeparatorAfter(TwBar* bar, char* group, bool separator) {
    if (!separator) return;
    TwAddSeparator(bar, Formatted("%d", gAntTweakBarSeparatorCounter).c_str(),
                   (" Group='" + Quoted(group) + "' ").c_str());
    ++gAntTweakBarSeparatorCounter;
}

// The common path of the value bindings. `nameFormat` must hold exactly one %d, which takes the
// shared counter. The library is given the variable's address, so the variable has to outlive its
// entry.
void Bind(ANTTWEAKBAR* h, const char* nameFormat, ETwType type, void* var, char* group, char* label,
          char* help, const std::string& tail, bool readOnly, bool separator) {
    TwBar* bar = BindingBar(h);
    // For a hidden or dead bar nothing is added and neither counter moves.
    if (!bar) return;
    const std::string name = Formatted(nameFormat, gAntTweakBarValueCounter);
    const std::string definition = EntryDefinition(group, label, help, tail);
    if (readOnly)
        TwAddVarRO(bar, name.c_str(), type, var, definition.c_str());
    else
        TwAddVarRW(bar, name.c_str(), type, var, definition.c_str());
    // Limits each component of the host's own variable to -1 .. 1 without normalising: (2, 0.5,
    // -3) becomes (1, 0.5, -1). A read-only variable is never written.
    if (type == TW_TYPE_DIR3F && !readOnly && var) {
        D3DXVECTOR3* v = static_cast<D3DXVECTOR3*>(var);
        v->x = std::clamp(v->x, -1.0f, 1.0f);
        v->y = std::clamp(v->y, -1.0f, 1.0f);
        v->z = std::clamp(v->z, -1.0f, 1.0f);
    }
    SeparatorAfter(bar, group, separator);
    ++gAntTweakBarValueCounter;
}

// These tails begin with the quote that closes the help text left open by EntryDefinition.
const char kColourAlpha[] = "' "
                            " coloralpha='true'  colororder='rgba' colormode='rgb'";
const char kColourNoAlpha[] = "' "
                              " coloralpha='false'  colororder='rgb' colormode='rgb'";
// Maps the widget's z axis to -z, so depth points the opposite way from the library's own axes.
const char kAxes[] = "' showval=true axisx=x axisy=y axisz=-z";

} // namespace

void iAntTweakBarValueIntRGBAColorRW(ANTTWEAKBAR* bar, char* group, char* label, unsigned int* color,
                                     char* help, bool readOnly, bool separator) {
    Bind(bar, "Color_%d", TW_TYPE_COLOR32, color, group, label, help, kColourAlpha, readOnly, separator);
}
void iAntTweakBarValueFloatRGBAColorRW(ANTTWEAKBAR* bar, char* group, char* label, D3DXVECTOR4* color,
                                       char* help, bool readOnly, bool separator) {
    Bind(bar, "Color_%d", TW_TYPE_COLOR4F, color, group, label, help, kColourAlpha, readOnly, separator);
}
void iAntTweakBarValueFloatRGBColorRW(ANTTWEAKBAR* bar, char* group, char* label, D3DXVECTOR3* color,
                                      char* help, bool readOnly, bool separator) {
    Bind(bar, "Color_%d", TW_TYPE_COLOR3F, color, group, label, help, kColourNoAlpha, readOnly, separator);
}
void iAntTweakBarValueQuaternionRW(ANTTWEAKBAR* bar, char* group, char* label, D3DXQUATERNION* value,
                                   char* help, bool readOnly, bool separator) {
    Bind(bar, "Orientation_%d", TW_TYPE_QUAT4F, value, group, label, help, kAxes, readOnly, separator);
}
void iAntTweakBarValueDirectionRW(ANTTWEAKBAR* bar, char* group, char* label, D3DXVECTOR3* value, char* help,
                                  bool readOnly, bool separator) {
    Bind(bar, "Direction_%d", TW_TYPE_DIR3F, value, group, label, help, kAxes, readOnly, separator);
}
void iAntTweakBarValueBoolRW(ANTTWEAKBAR* bar, char* group, char* label, bool* value, char* help,
                             bool readOnly, bool separator) {
    Bind(bar, "ValueBool_%d", TW_TYPE_BOOLCPP, value, group, label, help, "' true=TRUE false=FALSE", readOnly,
         separator);
}
// A bool entry whose two states show the same text, so it looks like a button; a click reaches the
// host as a change of the bool.
void iAntTweakBarButtonRW(ANTTWEAKBAR* bar, char* group, char* label, bool* value, char* help, bool readOnly,
                          bool separator) {
    Bind(bar, "ValueBool_%d", TW_TYPE_BOOLCPP, value, group, label, help, "' true=[Button] false=[Button]",
         readOnly, separator);
}
void iAntTweakBarValueIntRW(ANTTWEAKBAR* bar, char* group, char* label, int* value, int min, int max,
                            char* help, bool readOnly, bool separator) {
    Bind(bar, "ValueInt_%d", TW_TYPE_INT32, value, group, label, help,
         "' " + Formatted("Min=%d Max=%d", min, max) + " ", readOnly, separator);
}
// The limits are written as whole numbers, cut towards zero: 0.25 to 7.5 becomes Min=0 Max=7.
// Limits beyond the int range, such as FLT_MAX, are held at its ends. The step keeps seven
// decimals.
void iAntTweakBarValueFloatRW(ANTTWEAKBAR* bar, char* group, char* label, float* value, float min, float max,
                              float step, int precision, char* help, bool readOnly, bool separator) {
    const std::string tail = "' " +
                             Formatted("Min=%d Max=%d step=%0.7f precision=%d", SaturatedInt(min), SaturatedInt(max),
                                       static_cast<double>(step), precision) +
                             " ";
    Bind(bar, "ValueFloat_%d", TW_TYPE_FLOAT, value, group, label, help, tail, readOnly, separator);
}
void iAntTweakBarTextRO(ANTTWEAKBAR* h, char* group, char* label, char* help, bool separator) {
    TwBar* bar = BindingBar(h);
    if (!bar) return;
    const std::string name = Formatted("TextObject_%d", gAntTweakBarValueCounter);
    // A button without a callback serves as a plain line of text.
    TwAddButton(bar, name.c_str(), nullptr, nullptr, EntryDefinition(group, label, help, "' ").c_str());
    SeparatorAfter(bar, group, separator);
    // Shares the counter with the value bindings, so it also shifts the numbers of the entries
    // after it.
    ++gAntTweakBarValueCounter;
}

// Groups are addressed by name like an entry of the bar. A hidden bar, a null group or an unknown
// one reads as closed.
bool iAntTweakBarGroupOpened(ANTTWEAKBAR* h, char* group) {
    TwBar* bar = BindingBar(h);
    if (!bar || !group) return false;
    int32_t open = 0;
    TwGetParam(bar, group, "opened", TW_PARAM_INT32, 1, &open);
    return open == 1;
}

// Does nothing for a hidden bar, so a group can only be opened or closed while its bar is shown.
void iAntTweakBarGroupOpenSet(ANTTWEAKBAR* h, char* group, bool open) {
    TwBar* bar = BindingBar(h);
    if (!bar || !group) return;
    const int32_t v = open ? 1 : 0;
    TwSetParam(bar, group, "opened", TW_PARAM_INT32, 1, &v);
}

// Looks the bar up with LibraryBar, not BindingBar, so a hidden bar gets its separator too. No
// group is given, unlike the separators that follow a binding.
void iAntTweakBarSeperatorSet(ANTTWEAKBAR* h) {
    // The counter moves on in every case; the library is only called for a live bar while it runs.
    if (TwBar* bar = LibraryBar(h))
        TwAddSeparator(bar, Formatted("%d", gAntTweakBarSeparatorCounter).c_str(), nullptr);
    ++gAntTweakBarSeparatorCounter;
}
