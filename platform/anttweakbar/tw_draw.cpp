// The tweak bars drawn with Dear ImGui: one window per visible bar, one widget per entry, groups as
// collapsing headers, iconified bars as a row of icons placed by IconPos, IconAlign and IconMargin,
// values read from their variables at each bar's refresh period; the window's messages become
// ImGui's input. The draw lists go to the renderer
// the engine sets, so the bars land in the engine's own frame.
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "anttweakbar/tw_internal.h"

namespace tw {
namespace {

// Builds one Dear ImGui frame per TwDraw from the bar model and feeds Win32 messages into ImGui's
// input between those frames. DrawStart has to make the context first. TwDraw then refreshes the
// cached bytes of the visible bars, draws the open bars layer by layer, adds the icons and hands
// the draw data to the renderer. Widgets edit an entry's cached bytes and copy them to the host's
// variable on a change. State flows both ways between a bar and its window: placementSent decides
// whether the bar's numbers are pushed or the window's are read back.
constexpr float kIconSize = 32, kIconGap = 4;

// Null outside the span between DrawStart and DrawStop; TwDraw, TwEventWin and FontSheet test it
// before they touch ImGui.
ImGuiContext* gContext = nullptr;
// DrawStart and DrawStop leave this alone, so a renderer set before TwInit stays in force. While
// it is null, frames are built but handed to nobody.
Renderer gRenderer = nullptr;
std::chrono::steady_clock::time_point gLastDraw;

// Window message numbers (Win32's, as win32/messages.h has them).
constexpr unsigned kMouseMove = 0x0200, kLeftDown = 0x0201, kLeftUp = 0x0202, kRightDown = 0x0204,
                   kRightUp = 0x0205, kMiddleDown = 0x0207, kMiddleUp = 0x0208, kWheel = 0x020A,
                   kKeyDown = 0x0100, kKeyUp = 0x0101, kChar = 0x0102;

// Maps 0..255 channels to ImGui's 0..1, so a bar's default 17, 109, 143 with alpha 200 becomes
// about 0.07, 0.43, 0.56, 0.78.
ImVec4 Colour(int r, int g, int b, int a) {
    return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

// The pointer is into the entry's own string, so it lasts only while that string is unchanged.
const char* Shown(const Entry& e) {
    return e.label.empty() ? e.name.c_str() : e.label.c_str();
}

// The bytes of a variable of the type.
size_t ValueBytes(ETwType type) {
    // A result of 0 means the type has no bytes to cache: ValuesRead skips such an entry and
    // Widget shows just its label.
    switch (type) {
    case TW_TYPE_BOOLCPP:
        return sizeof(bool);
    case TW_TYPE_INT32:
    case TW_TYPE_FLOAT:
    case TW_TYPE_COLOR32:
        return 4;
    case TW_TYPE_COLOR3F:
    case TW_TYPE_DIR3F:
        return 12;
    case TW_TYPE_COLOR4F:
    case TW_TYPE_QUAT4F:
        return 16;
    default:
        return 0;
    }
}

// Reads the variables again once the bar's refresh period has passed (and any entry never read).
void ValuesRead(CTwBar& bar, double now) {
    // With a refresh of 0.2, a read at 10.0 makes the next one due at 10.2. A refresh of zero or
    // less reads on each draw.
    const bool due = !bar.valuesRead || now - bar.valuesReadAt >= bar.refresh;
    for (Entry& e : bar.entries) {
        const size_t n = e.var ? ValueBytes(e.type) : 0;
        // An entry added between two refreshes still has an empty cache, so the size test fails
        // and it is read at once without moving the bar's clock.
        if (!n || (!due && e.shown.size() == n)) continue;
        // Raw bytes are copied from the host's address, so the variable has to stay alive as long
        // as its entry.
        e.shown.assign(static_cast<unsigned char*>(e.var), static_cast<unsigned char*>(e.var) + n);
    }
    if (due) {
        bar.valuesRead = true;
        bar.valuesReadAt = now;
    }
}

// Draws one entry into the current ImGui window and records its box. The edit works on the cached
// bytes, and only a real change reaches the host's variable.
void Widget(Entry& e) {
    // Scoping by entry name, which AddEntry keeps unique in a bar, lets two entries share a label
    // without sharing ImGui state.
    ImGui::PushID(e.name.c_str());
    const char* label = Shown(e);
    void* value = e.shown.size() == ValueBytes(e.type) ? e.shown.data() : nullptr;
    bool changed = false;
    if (e.separator) {
        ImGui::Separator();
    } else if (e.button) {
        // TwAddButton marks a button without a callback read-only, and it then appears as plain
        // text. A callback runs right here, between NewFrame and Render.
        if (e.readOnly)
            ImGui::TextUnformatted(label);
        else if (ImGui::Button(label) && e.callback)
            e.callback(e.clientData);
    } else if (!value) {
        ImGui::TextUnformatted(label);
    } else {
        if (e.readOnly) ImGui::BeginDisabled();
        const float lo = WidgetFloat(e.min), hi = WidgetFloat(e.max);
        // Limits count only when both are given and in order. With min alone, 0 and 0 are passed,
        // which ImGui's drags take as unbounded.
        const bool clamp = e.hasMin && e.hasMax && lo < hi;
        switch (e.type) {
        case TW_TYPE_BOOLCPP: {
            // The default texts ON and OFF differ, so a bool is a checkbox unless its definition
            // makes both texts equal.
            bool* b = static_cast<bool*>(value);
            if (e.trueText == e.falseText) {
                // Both states read the same: a push button that flips the host's bool.
                if (ImGui::Button(e.trueText.c_str())) *b = !*b, changed = true;
                ImGui::SameLine();
                ImGui::TextUnformatted(label);
            } else {
                changed = ImGui::Checkbox(label, b);
            }
            break;
        }
        case TW_TYPE_INT32:
            // AlwaysClamp holds typed values to the limits too, not just dragged ones.
            changed = ImGui::DragInt(label, static_cast<int*>(value), 1.0f, clamp ? WidgetInt(e.min) : 0,
                           clamp ? WidgetInt(e.max) : 0, "%d", clamp ? ImGuiSliderFlags_AlwaysClamp : 0);
            break;
        case TW_TYPE_FLOAT: {
            char format[16];
            // The doubled percent leaves one in the result: precision 2 gives "%.2f" and the unset
            // -1 gives "%.3f". The cap of 9 keeps it to one digit.
            std::snprintf(format, sizeof format, "%%.%df", e.precision >= 0 ? std::min(e.precision, 9) : 3);
            changed = ImGui::DragFloat(label, static_cast<float*>(value), e.step > 0 ? WidgetFloat(e.step) : 0.01f,
                             clamp ? lo : 0, clamp ? hi : 0, format,
                             clamp ? ImGuiSliderFlags_AlwaysClamp : 0);
            break;
        }
        case TW_TYPE_COLOR32: {
            unsigned* packed = static_cast<unsigned*>(value);
            ImVec4 c = ImGui::ColorConvertU32ToFloat4(*packed);
            float v[4] = {c.x, c.y, c.z, c.w};
            // The packed colour is rewritten only on an edit, so converting to floats and back
            // does not disturb an untouched value. NoAlpha hides the alpha field, and v[3] carries
            // the old alpha through.
            if ((changed = ImGui::ColorEdit4(label, v, e.colorAlpha ? 0 : ImGuiColorEditFlags_NoAlpha)))
                *packed = ImGui::ColorConvertFloat4ToU32(ImVec4(v[0], v[1], v[2], v[3]));
            break;
        }
        case TW_TYPE_COLOR3F:
            changed = ImGui::ColorEdit3(label, static_cast<float*>(value));
            break;
        case TW_TYPE_COLOR4F:
            changed = ImGui::ColorEdit4(label, static_cast<float*>(value),
                              e.colorAlpha ? 0 : ImGuiColorEditFlags_NoAlpha);
            break;
        case TW_TYPE_QUAT4F: {
            float* q = static_cast<float*>(value);
            if ((changed = ImGui::DragFloat4(label, q, 0.01f))) {
                // An edit of one component breaks the unit length, so all four are rescaled:
                // (0,0,0,1) with x dragged to 1 has length 1.414 and becomes (0.707,0,0,0.707). An
                // all-zero value is left as it is to avoid dividing by zero.
                const float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
                if (n > 0)
                    for (int i = 0; i < 4; ++i)
                        q[i] /= n;
            }
            break;
        }
        case TW_TYPE_DIR3F:
            changed = ImGui::DragFloat3(label, static_cast<float*>(value), 0.01f);
            break;
        default:
            ImGui::TextUnformatted(label);
            break;
        }
        if (e.readOnly) ImGui::EndDisabled();
        // The whole cached value goes back, so components the user did not touch are written as
        // they were last read.
        if (changed && !e.readOnly) std::memcpy(e.var, e.shown.data(), e.shown.size());
    }
    // ImGui reports the box of the last item submitted, so this has to come before anything else
    // is drawn. EntryRect hands these numbers out.
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    e.drawn = true;
    e.x0 = a.x, e.y0 = a.y, e.x1 = b.x, e.y1 = b.y;
    // Going through "%s" keeps a percent sign in the help text from being read as a format.
    if (!e.help.empty() && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", e.help.c_str());
    ImGui::PopID();
}

// An iconified bar is a square of its colour at its place in the row of icons; a click opens it
// again where it was.
void IconDraw(CTwBar& bar, const ImVec2& at) {
    // An icon shows no entries, so clearing the flags makes EntryRect return false for them.
    for (Entry& e : bar.entries)
        e.drawn = false;
    ImGui::SetNextWindowPos(at, ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(kIconSize, kIconSize), ImGuiCond_Always);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    // The icon is opaque whatever the bar's own alpha is.
    const ImVec4 colour = Colour(bar.color[0], bar.color[1], bar.color[2], 255);
    // Without padding or border, the button fills the whole icon window.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, colour);
    ImGui::PushStyleColor(ImGuiCol_Button, colour);
    ImGui::PushStyleColor(ImGuiCol_Text, bar.dark ? ImVec4(0, 0, 0, 1) : ImVec4(1, 1, 1, 1));
    // Text from ### on is the window's identity and is not shown. The "icon " prefix keeps this
    // window's state apart from the bar's own window, which uses the bare name.
    ImGui::Begin(("###icon " + bar.name).c_str(), nullptr, flags);
    const std::string letter = bar.label.empty() ? std::string("?") : bar.label.substr(0, 1);
    if (ImGui::Button(letter.c_str(), ImVec2(kIconSize, kIconSize))) {
        bar.iconified = false;
        // The bar's real window is still folded in ImGui. Sending the placement again also unfolds
        // it; otherwise BarDraw would find it collapsed and iconify it straight away.
        bar.placementSent = false;
    }
    ImGui::End();
    // The counts must match the three colours and two style variables pushed above.
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar(2);
}

// The top-left corner of icon k (0 nearest the corner named by IconPos): IconMargin from the
// corner's two edges, the next icon along IconAlign, away from the corner.
ImVec2 IconPlace(const Library& L, int k) {
    // Only "right" and "top" are looked for, so other text means the left or bottom edge. With
    // bottomleft, vertical, margins of 8 and a height of 600, icon 0 sits at (8, 560) and icon 1
    // at (8, 524).
    const bool right = L.iconPosition.find("right") != std::string::npos;
    const bool top = L.iconPosition.find("top") != std::string::npos;
    const bool vertical = L.iconAlign != "horizontal";
    float x = right ? float(L.windowWidth - L.iconMargin[0]) - kIconSize : float(L.iconMargin[0]);
    float y = top ? float(L.iconMargin[1]) : float(L.windowHeight - L.iconMargin[1]) - kIconSize;
    const float step = float(k) * (kIconSize + kIconGap);
    if (vertical)
        y += top ? step : -step;
    else
        x += right ? -step : step;
    return ImVec2(x, y);
}

// Pushes the bar's placement if it is pending, draws the entries, then copies the window's place
// and fold state back into the bar. Begin, End and the style pushes must stay paired on each path.
void BarDraw(CTwBar& bar, bool helpBar) {
    for (Entry& e : bar.entries)
        e.drawn = false;
    // Sent once per change rather than each frame; a constant push would undo the user's dragging
    // and resizing.
    if (!bar.placementSent) {
        ImGui::SetNextWindowPos(ImVec2(float(bar.position[0]), float(bar.position[1])), ImGuiCond_Always);
        ImGui::SetNextWindowSize(ImVec2(float(bar.size[0]), float(bar.size[1])), ImGuiCond_Always);
        ImGui::SetNextWindowCollapsed(false, ImGuiCond_Always);
        bar.placementSent = true;
    }
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoSavedSettings;
    if (!bar.movable) flags |= ImGuiWindowFlags_NoMove;
    if (!bar.resizable) flags |= ImGuiWindowFlags_NoResize;
    // Folding is how the user iconifies a bar, so a bar that may not be iconified loses the fold
    // control.
    if (!bar.iconifiable) flags |= ImGuiWindowFlags_NoCollapse;
    if (bar.alwaysBottom) flags |= ImGuiWindowFlags_NoBringToFrontOnFocus;
    const ImVec4 background = Colour(bar.color[0], bar.color[1], bar.color[2], bar.alpha);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, background);
    ImGui::PushStyleColor(ImGuiCol_TitleBgActive, Colour(bar.color[0], bar.color[1], bar.color[2], 255));
    ImGui::PushStyleColor(ImGuiCol_Text, bar.dark ? ImVec4(0, 0, 0, 1) : ImVec4(1, 1, 1, 1));
    // Only the part after ### identifies the window, so changing the label keeps the same window
    // and its state.
    const std::string title = (helpBar ? std::string("Help & Shortcuts") : bar.label) + "###" + bar.name;
    const bool open = ImGui::Begin(title.c_str(), nullptr, flags);
    // Begin returns false for a folded window. The entries are then skipped and keep drawn false,
    // but End is still required.
    if (open) {
        // ImGui gives zero and negative widths special meanings, so the width is kept to at least
        // 20 pixels.
        ImGui::PushItemWidth(float(std::max(bar.valuesWidth, 20)));
        // The help bar lists the help text of the other bars, hidden ones included.
        if (helpBar) {
            for (const auto& other : Lib().bars)
                if (other.get() != &bar && !other->help.empty())
                    ImGui::TextWrapped("%s: %s", other->label.c_str(), other->help.c_str());
        }
        // A group is drawn where its first member stands and gathers the later ones there: entries
        // a, b in G, c, d in G come out as a, G with b and d, then c.
        std::set<std::string> groupsDone;
        for (size_t i = 0; i < bar.entries.size(); ++i) {
            Entry& e = bar.entries[i];
            if (e.group.empty()) {
                Widget(e);
                continue;
            }
            if (!groupsDone.insert(e.group).second) continue;
            // A group with no stored state counts as open, as ParamRead also reports it.
            auto state = bar.groupOpened.find(e.group);
            ImGui::SetNextItemOpen(state == bar.groupOpened.end() || state->second, ImGuiCond_Always);
            const bool groupOpen = ImGui::CollapsingHeader(e.group.c_str());
            // The stored state is forced on the header each frame, so a click must be saved here
            // or the next frame would undo it.
            bar.groupOpened[e.group] = groupOpen;
            if (!groupOpen) continue;
            for (size_t j = i; j < bar.entries.size(); ++j)
                if (bar.entries[j].group == e.group) Widget(bar.entries[j]);
        }
        ImGui::PopItemWidth();
    }
    // What the user did to the window is the bar's state from now on.
    const ImVec2 p = ImGui::GetWindowPos(), s = ImGui::GetWindowSize();
    // A folded window reports just its title bar's height, so saving its size would lose the
    // height to reopen with.
    if (!ImGui::IsWindowCollapsed()) {
        bar.position[0] = static_cast<int>(p.x);
        bar.position[1] = static_cast<int>(p.y);
        bar.size[0] = static_cast<int>(s.x);
        bar.size[1] = static_cast<int>(s.y);
    }
    // Folding the window iconifies the bar: from the next frame on it is an icon.
    if (ImGui::IsWindowCollapsed()) {
        bar.iconified = true;
        bar.placementSent = false;
    }
    ImGui::End();
    ImGui::PopStyleColor(3);
}

} // namespace

// The self-comparison catches NaN, which std::clamp would pass on to the cast. 1e12 becomes
// 1073741823, and 2.9 is cut to 2.
int WidgetInt(double v) {
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(v, double(INT_MIN / 2), double(INT_MAX / 2)));
}

// An infinite limit becomes the largest finite float of its sign.
float WidgetFloat(double v) {
    if (!(v == v)) return 0;
    return static_cast<float>(std::clamp(v, double(-FLT_MAX), double(FLT_MAX)));
}

// Can be called before TwInit; passing null stops the hand-over of draw data.
void RendererSet(Renderer renderer) {
    gRenderer = renderer;
}

void DrawStart() {
    // Asserts that the ImGui headers used here match the linked library.
    IMGUI_CHECKVERSION();
    gContext = ImGui::CreateContext();
    ImGui::SetCurrentContext(gContext);
    ImGuiIO& io = ImGui::GetIO();
    // Null file names keep ImGui from writing its settings and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // This promises that the renderer adds each draw command's vertex offset; one that ignores it
    // would draw large lists wrongly.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    // Virtual-key codes of the keys ImGui's editing uses.
    const struct {
        ImGuiKey key;
        int code;
    } keys[] = {{ImGuiKey_Tab, 9},          {ImGuiKey_LeftArrow, 37}, {ImGuiKey_RightArrow, 39},
                {ImGuiKey_UpArrow, 38},     {ImGuiKey_DownArrow, 40}, {ImGuiKey_PageUp, 33},
                {ImGuiKey_PageDown, 34},    {ImGuiKey_Home, 36},      {ImGuiKey_End, 35},
                {ImGuiKey_Insert, 45},      {ImGuiKey_Delete, 46},    {ImGuiKey_Backspace, 8},
                {ImGuiKey_Space, 32},       {ImGuiKey_Enter, 13},     {ImGuiKey_Escape, 27},
                {ImGuiKey_KeyPadEnter, 13}, {ImGuiKey_A, 'A'},        {ImGuiKey_C, 'C'},
                {ImGuiKey_V, 'V'},          {ImGuiKey_X, 'X'},        {ImGuiKey_Y, 'Y'},
                {ImGuiKey_Z, 'Z'}};
    // The map turns ImGui's keys into indices of io.KeysDown, which TwEventWin fills by
    // virtual-key code. Both Enter keys share code 13.
    for (const auto& k : keys)
        io.KeyMap[k.key] = k.code;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // The font sheet has to be built before the first NewFrame, which is why it is requested here
    // although the pixels are not used.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    // Draw commands that use the font sheet carry this id to the renderer.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(intptr_t(1)));
    gLastDraw = std::chrono::steady_clock::now();
}

// The font pixels belong to the context, so a pointer from FontSheet ends here.
void DrawStop() {
    if (gContext) ImGui::DestroyContext(gContext);
    gContext = nullptr;
}

// When it returns null, width and height are left unwritten.
const unsigned char* FontSheet(int* width, int* height) {
    if (!gContext) return nullptr;
    unsigned char* pixels = nullptr;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, width, height);
    return pixels;
}

} // namespace tw

int TwDraw() {
    tw::Library& L = tw::Lib();
    if (!L.initialised || !tw::gContext) return tw::Fail("not initialised"), 0;
    ImGui::SetCurrentContext(tw::gContext);
    ImGuiIO& io = ImGui::GetIO();
    // The stored size may be 0, as it is before TwWindowSize is called, so ImGui gets at least 1
    // by 1.
    io.DisplaySize = ImVec2(float(std::max(L.windowWidth, 1)), float(std::max(L.windowHeight, 1)));
    const auto now = std::chrono::steady_clock::now();
    // ImGui needs a positive time step, hence the floor; the ceiling makes a long pause count as a
    // quarter second.
    io.DeltaTime = std::clamp(std::chrono::duration<float>(now - tw::gLastDraw).count(), 1e-4f, 0.25f);
    tw::gLastDraw = now;
    io.FontGlobalScale = L.fontSize == 1 ? 0.85f : L.fontSize == 3 ? 1.3f : 1.0f;
    ImGui::NewFrame();
    const double seconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    // Visible iconified bars are refreshed too, while hidden ones wait until they are shown.
    for (const auto& bar : L.bars)
        if (bar->visible) tw::ValuesRead(*bar, seconds);
    // Bars kept at the bottom first, those on top last, so each group draws over the one before;
    // the icons of iconified bars, in bar order, over all of them.
    for (int layer = 0; layer < 3; ++layer)
        for (size_t i = 0; i < L.bars.size(); ++i) {
            CTwBar& bar = *L.bars[i];
            // If both flags are set, alwaysBottom wins.
            const int barLayer = bar.alwaysBottom ? 0 : bar.alwaysTop ? 2 : 1;
            if (bar.visible && !bar.iconified && barLayer == layer) tw::BarDraw(bar, i == 0);
        }
    // Counts drawn icons only, so hidden or open bars leave no gap in the row. A bar folded in the
    // loop above already gets its icon here.
    int icons = 0;
    for (const auto& bar : L.bars)
        if (bar->visible && bar->iconified) tw::IconDraw(*bar, tw::IconPlace(L, icons++));
    ImGui::Render();
    if (tw::gRenderer) tw::gRenderer(ImGui::GetDrawData());
    return 1;
}

// Stores the input for the next NewFrame. The result rests on ImGui's capture flags, which the
// last TwDraw worked out, so it describes the previous frame.
int TwEventWin(void*, unsigned int message, uintptr_t wParam, intptr_t lParam) {
    if (!tw::Lib().initialised || !tw::gContext) return 0;
    ImGui::SetCurrentContext(tw::gContext);
    ImGuiIO& io = ImGui::GetIO();
    // Client coordinates are signed 16-bit halves: 0xFFFF means -1, just outside the left edge,
    // and not 65535.
    const float x = static_cast<float>(static_cast<int16_t>(lParam & 0xFFFF));
    const float y = static_cast<float>(static_cast<int16_t>((lParam >> 16) & 0xFFFF));
    // The button state is stored even when the bars do not claim the message, so a release outside
    // them still registers.
    auto button = [&](int b, bool down) {
        io.MousePos = ImVec2(x, y);
        io.MouseDown[b] = down;
        return io.WantCaptureMouse ? 1 : 0;
    };
    switch (message) {
    case tw::kMouseMove:
        io.MousePos = ImVec2(x, y);
        return io.WantCaptureMouse ? 1 : 0;
    case tw::kLeftDown:
        return button(0, true);
    case tw::kLeftUp:
        return button(0, false);
    case tw::kRightDown:
        return button(1, true);
    case tw::kRightUp:
        return button(1, false);
    case tw::kMiddleDown:
        return button(2, true);
    case tw::kMiddleUp:
        return button(2, false);
    case tw::kWheel:
        // The high word is a signed distance with 120 to a notch, so 0xFF88 is -120 and scrolls by
        // -1. Messages add up until a frame uses them.
        io.MouseWheel += static_cast<float>(static_cast<int16_t>((wParam >> 16) & 0xFFFF)) / 120.0f;
        return io.WantCaptureMouse ? 1 : 0;
    case tw::kKeyDown:
    case tw::kKeyUp: {
        const bool down = message == tw::kKeyDown;
        // KeysDown holds 512 entries, which the test guards.
        if (wParam < 512) io.KeysDown[wParam] = down;
        // 16, 17 and 18 are the virtual keys for Shift, Ctrl and Alt, which ImGui also wants as
        // separate flags.
        if (wParam == 16) io.KeyShift = down;
        if (wParam == 17) io.KeyCtrl = down;
        if (wParam == 18) io.KeyAlt = down;
        return io.WantCaptureKeyboard ? 1 : 0;
    }
    case tw::kChar:
        io.AddInputCharacter(static_cast<unsigned>(wParam));
        return io.WantCaptureKeyboard ? 1 : 0;
    default:
        return 0;
    }
}
