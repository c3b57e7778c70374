// The tweak bars drawn with Dear ImGui: one window per visible bar, one widget per entry, groups as
// collapsing headers; the window's messages become ImGui's input. The draw lists go to the renderer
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

ImGuiContext* gContext = nullptr;
Renderer gRenderer = nullptr;
std::chrono::steady_clock::time_point gLastDraw;

// Window message numbers (Win32's, as win32/messages.h has them).
constexpr unsigned kMouseMove = 0x0200, kLeftDown = 0x0201, kLeftUp = 0x0202, kRightDown = 0x0204,
                   kRightUp = 0x0205, kMiddleDown = 0x0207, kMiddleUp = 0x0208, kWheel = 0x020A,
                   kKeyDown = 0x0100, kKeyUp = 0x0101, kChar = 0x0102;

ImVec4 Colour(int r, int g, int b, int a) {
    return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

const char* Shown(const Entry& e) {
    return e.label.empty() ? e.name.c_str() : e.label.c_str();
}

void Widget(Entry& e) {
    ImGui::PushID(e.name.c_str());
    const char* label = Shown(e);
    if (e.separator) {
        ImGui::Separator();
    } else if (e.button) {
        if (e.readOnly)
            ImGui::TextUnformatted(label);
        else if (ImGui::Button(label) && e.callback)
            e.callback(e.clientData);
    } else {
        if (e.readOnly) ImGui::BeginDisabled();
        const float lo = WidgetFloat(e.min), hi = WidgetFloat(e.max);
        const bool clamp = e.hasMin && e.hasMax && lo < hi;
        switch (e.type) {
        case TW_TYPE_BOOLCPP: {
            bool* b = static_cast<bool*>(e.var);
            if (e.trueText == e.falseText) {
                // Both states read the same: a push button that flips the host's bool.
                if (ImGui::Button(e.trueText.c_str())) *b = !*b;
                ImGui::SameLine();
                ImGui::TextUnformatted(label);
            } else {
                ImGui::Checkbox(label, b);
            }
            break;
        }
        case TW_TYPE_INT32:
            ImGui::DragInt(label, static_cast<int*>(e.var), 1.0f, clamp ? WidgetInt(e.min) : 0,
                           clamp ? WidgetInt(e.max) : 0, "%d", clamp ? ImGuiSliderFlags_AlwaysClamp : 0);
            break;
        case TW_TYPE_FLOAT: {
            char format[16];
            std::snprintf(format, sizeof format, "%%.%df", e.precision >= 0 ? std::min(e.precision, 9) : 3);
            ImGui::DragFloat(label, static_cast<float*>(e.var), e.step > 0 ? WidgetFloat(e.step) : 0.01f,
                             clamp ? lo : 0, clamp ? hi : 0, format,
                             clamp ? ImGuiSliderFlags_AlwaysClamp : 0);
            break;
        }
        case TW_TYPE_COLOR32: {
            unsigned* packed = static_cast<unsigned*>(e.var);
            ImVec4 c = ImGui::ColorConvertU32ToFloat4(*packed);
            float v[4] = {c.x, c.y, c.z, c.w};
            if (ImGui::ColorEdit4(label, v, e.colorAlpha ? 0 : ImGuiColorEditFlags_NoAlpha))
                *packed = ImGui::ColorConvertFloat4ToU32(ImVec4(v[0], v[1], v[2], v[3]));
            break;
        }
        case TW_TYPE_COLOR3F:
            ImGui::ColorEdit3(label, static_cast<float*>(e.var));
            break;
        case TW_TYPE_COLOR4F:
            ImGui::ColorEdit4(label, static_cast<float*>(e.var),
                              e.colorAlpha ? 0 : ImGuiColorEditFlags_NoAlpha);
            break;
        case TW_TYPE_QUAT4F: {
            float* q = static_cast<float*>(e.var);
            if (ImGui::DragFloat4(label, q, 0.01f)) {
                const float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
                if (n > 0)
                    for (int i = 0; i < 4; ++i)
                        q[i] /= n;
            }
            break;
        }
        case TW_TYPE_DIR3F:
            ImGui::DragFloat3(label, static_cast<float*>(e.var), 0.01f);
            break;
        default:
            ImGui::TextUnformatted(label);
            break;
        }
        if (e.readOnly) ImGui::EndDisabled();
    }
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    e.drawn = true;
    e.x0 = a.x, e.y0 = a.y, e.x1 = b.x, e.y1 = b.y;
    if (!e.help.empty() && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", e.help.c_str());
    ImGui::PopID();
}

void BarDraw(CTwBar& bar, bool helpBar) {
    for (Entry& e : bar.entries)
        e.drawn = false;
    if (!bar.placementSent) {
        ImGui::SetNextWindowPos(ImVec2(float(bar.position[0]), float(bar.position[1])), ImGuiCond_Always);
        ImGui::SetNextWindowSize(ImVec2(float(bar.size[0]), float(bar.size[1])), ImGuiCond_Always);
        ImGui::SetNextWindowCollapsed(bar.iconified, ImGuiCond_Always);
        bar.placementSent = true;
    }
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoSavedSettings;
    if (!bar.movable) flags |= ImGuiWindowFlags_NoMove;
    if (!bar.resizable) flags |= ImGuiWindowFlags_NoResize;
    if (!bar.iconifiable) flags |= ImGuiWindowFlags_NoCollapse;
    if (bar.alwaysBottom) flags |= ImGuiWindowFlags_NoBringToFrontOnFocus;
    const ImVec4 background = Colour(bar.color[0], bar.color[1], bar.color[2], bar.alpha);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, background);
    ImGui::PushStyleColor(ImGuiCol_TitleBgActive, Colour(bar.color[0], bar.color[1], bar.color[2], 255));
    ImGui::PushStyleColor(ImGuiCol_Text, bar.dark ? ImVec4(0, 0, 0, 1) : ImVec4(1, 1, 1, 1));
    const std::string title = (helpBar ? std::string("Help & Shortcuts") : bar.label) + "###" + bar.name;
    const bool open = ImGui::Begin(title.c_str(), nullptr, flags);
    if (open) {
        ImGui::PushItemWidth(float(std::max(bar.valuesWidth, 20)));
        if (helpBar) {
            for (const auto& other : Lib().bars)
                if (other.get() != &bar && !other->help.empty())
                    ImGui::TextWrapped("%s: %s", other->label.c_str(), other->help.c_str());
        }
        std::set<std::string> groupsDone;
        for (size_t i = 0; i < bar.entries.size(); ++i) {
            Entry& e = bar.entries[i];
            if (e.group.empty()) {
                Widget(e);
                continue;
            }
            if (!groupsDone.insert(e.group).second) continue;
            auto state = bar.groupOpened.find(e.group);
            ImGui::SetNextItemOpen(state == bar.groupOpened.end() || state->second, ImGuiCond_Always);
            const bool groupOpen = ImGui::CollapsingHeader(e.group.c_str());
            bar.groupOpened[e.group] = groupOpen;
            if (!groupOpen) continue;
            for (size_t j = i; j < bar.entries.size(); ++j)
                if (bar.entries[j].group == e.group) Widget(bar.entries[j]);
        }
        ImGui::PopItemWidth();
    }
    // What the user did to the window is the bar's state from now on.
    const ImVec2 p = ImGui::GetWindowPos(), s = ImGui::GetWindowSize();
    bar.position[0] = static_cast<int>(p.x);
    bar.position[1] = static_cast<int>(p.y);
    if (!ImGui::IsWindowCollapsed()) {
        bar.size[0] = static_cast<int>(s.x);
        bar.size[1] = static_cast<int>(s.y);
    }
    bar.iconified = ImGui::IsWindowCollapsed();
    ImGui::End();
    ImGui::PopStyleColor(3);
}

} // namespace

int WidgetInt(double v) {
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(v, double(INT_MIN / 2), double(INT_MAX / 2)));
}

float WidgetFloat(double v) {
    if (!(v == v)) return 0;
    return static_cast<float>(std::clamp(v, double(-FLT_MAX), double(FLT_MAX)));
}

void RendererSet(Renderer renderer) {
    gRenderer = renderer;
}

void DrawStart() {
    IMGUI_CHECKVERSION();
    gContext = ImGui::CreateContext();
    ImGui::SetCurrentContext(gContext);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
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
    for (const auto& k : keys)
        io.KeyMap[k.key] = k.code;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(intptr_t(1)));
    gLastDraw = std::chrono::steady_clock::now();
}

void DrawStop() {
    if (gContext) ImGui::DestroyContext(gContext);
    gContext = nullptr;
}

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
    io.DisplaySize = ImVec2(float(std::max(L.windowWidth, 1)), float(std::max(L.windowHeight, 1)));
    const auto now = std::chrono::steady_clock::now();
    io.DeltaTime = std::clamp(std::chrono::duration<float>(now - tw::gLastDraw).count(), 1e-4f, 0.25f);
    tw::gLastDraw = now;
    io.FontGlobalScale = L.fontSize == 1 ? 0.85f : L.fontSize == 3 ? 1.3f : 1.0f;
    ImGui::NewFrame();
    // Bars kept at the bottom first, those on top last, so each group draws over the one before.
    for (int layer = 0; layer < 3; ++layer)
        for (size_t i = 0; i < L.bars.size(); ++i) {
            CTwBar& bar = *L.bars[i];
            const int barLayer = bar.alwaysBottom ? 0 : bar.alwaysTop ? 2 : 1;
            if (bar.visible && barLayer == layer) tw::BarDraw(bar, i == 0);
        }
    ImGui::Render();
    if (tw::gRenderer) tw::gRenderer(ImGui::GetDrawData());
    return 1;
}

int TwEventWin(void*, unsigned int message, uintptr_t wParam, intptr_t lParam) {
    if (!tw::Lib().initialised || !tw::gContext) return 0;
    ImGui::SetCurrentContext(tw::gContext);
    ImGuiIO& io = ImGui::GetIO();
    const float x = static_cast<float>(static_cast<int16_t>(lParam & 0xFFFF));
    const float y = static_cast<float>(static_cast<int16_t>((lParam >> 16) & 0xFFFF));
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
        io.MouseWheel += static_cast<float>(static_cast<int16_t>((wParam >> 16) & 0xFFFF)) / 120.0f;
        return io.WantCaptureMouse ? 1 : 0;
    case tw::kKeyDown:
    case tw::kKeyUp: {
        const bool down = message == tw::kKeyDown;
        if (wParam < 512) io.KeysDown[wParam] = down;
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
