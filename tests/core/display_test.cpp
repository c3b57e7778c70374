/*
 * Starts the engine and compares three views of the display state: its globals and getters, the
 * swap chain's own description, and the settings file read back from disk. The settings, and for
 * full screen the desktop size too, are put in place before Start, because start-up reads them.
 * The tests then tell apart calls that act at once, calls that only write the file, and sizes that
 * wait for iDeviceSettingApply. The mode list is tested twice: through a started engine, and by
 * running the enumeration alone on an output that reports fixed modes.
 */
#include "core/device.h"
#include "core/display_modes.h"
#include "core/settings.h"
#include "core/window.h"
#include "engine_fixture.h"
#include "win32/profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

using ke2test::EngineTest;

class DisplayTest : public EngineTest {
  protected:
    void TearDown() override {
        iKestraneEngine_Exit();
        EngineTest::TearDown();
    }
    // Reads the file, not the engine's memory, so a test can tell a saved setting from one that is
    // merely set.
    std::string Ini(const char* key) {
        char value[260];
        GetPrivateProfileStringA("DISPLAY SETTINGS", key, "", value, sizeof(value),
                                 ke2::kDisplaySettingsIniPath);
        return value;
    }
    DXGI_SWAP_CHAIN_DESC SwapChainDesc() {
        DXGI_SWAP_CHAIN_DESC desc{};
        gDXGISwapChain->GetDesc(&desc);
        return desc;
    }
    void FullScreenStart() {
        // With DeskTopResolution=1 the size comes from the desktop, so the override must precede
        // Start. It makes the first mode 1920 x 1080 on whatever machine runs the test.
        win32::DesktopModeOverride(1920, 1080, 60);
        WriteFile("_res\\settings\\display_settings.ini",
                  "[DISPLAY SETTINGS]\r\nWindowed=0\r\nDeskTopResolution=1\r\n");
        ASSERT_TRUE(Start());
    }
};

TEST_F(DisplayTest, BackgroundColourAfterStartUp) {
    DisplaySettings();
    ASSERT_TRUE(Start());
    // Filled with 9 so that any component the getter fails to write is noticed.
    D3DXVECTOR4 c(9, 9, 9, 9);
    iBackgroundColor(&c);
    EXPECT_FLOAT_EQ(c.x, 0.0f);
    EXPECT_NEAR(c.y, 0.156863f, 1e-6f);
    EXPECT_NEAR(c.z, 0.392157f, 1e-6f);
    EXPECT_FLOAT_EQ(c.w, 1.0f);
    D3DXVECTOR4 set(2.0f, -1.0f, 0.5f, 0.25f); // no clamping
    iBackgroundColorSet(&set);
    iBackgroundColor(&c);
    EXPECT_FLOAT_EQ(c.x, 2.0f);
    EXPECT_FLOAT_EQ(c.y, -1.0f);
}

TEST_F(DisplayTest, FullScreenModeChangeThroughDeviceSettingApply) {
    FullScreenStart();
    EXPECT_EQ(SwapChainDesc().BufferDesc.Width, 1920u);
    // Tracing begins after start-up, so the list compared below holds only what the mode change
    // calls.
    ke2::CallTraceStart();
    iDeviceWindowFullScreenResizeSet(1280, 720);
    // Setting the size changes nothing yet: the previous width stays 1920 here and becomes 1280
    // only after the apply.
    EXPECT_EQ(gPreviousDisplayWidth, 1920);
    iDeviceSettingApply();
    DXGI_SWAP_CHAIN_DESC desc = SwapChainDesc();
    EXPECT_EQ(desc.BufferDesc.Width, 1280u);
    EXPECT_EQ(desc.BufferDesc.Height, 720u);
    EXPECT_EQ(iDisplayWidth(), 1280);
    EXPECT_EQ(iDisplayHeight(), 720);
    EXPECT_EQ(gPreviousDisplayWidth, 1280);
    EXPECT_TRUE(iDeviceWindowIsFullscreen());
    EXPECT_FALSE(gWindowed);
    EXPECT_FALSE(iLostDevice()); // the reactivation at the end restores it
    EXPECT_EQ(Ini("FullScreenMode_Width"), "1280");
    EXPECT_EQ(Ini("FullScreenMode_Height"), "720");
    // The file started with 1 here; applying a size of its own turns the desktop resolution off.
    EXPECT_EQ(Ini("DeskTopResolution"), "0");
    auto trace = Trace();
    // The whole vector is compared, so an added, missing or reordered call fails the test.
    EXPECT_EQ(trace, (std::vector<std::string>{"iPrintsHide", "CamerasDisplayResize", "KeyStatesReset",
                                               "PlanarMirrorTargetsResize", "SubSurfaceThicknessMapResize",
                                               "OceanViewResize", "PlanarGlassReceiversResize"}));
    EXPECT_EQ(d3d11::LiveObjectCount() > 0, true);
}

TEST_F(DisplayTest, DeviceSettingApplyWhileWindowedOnlyRecordsTheMode) {
    DisplaySettings();
    ASSERT_TRUE(Start());
    iDeviceWindowFullScreenResizeSet(1280, 720);
    iDeviceSettingApply();
    EXPECT_TRUE(gWindowed);
    // The running window keeps its width and does not take the 1280 asked for.
    EXPECT_EQ(iDisplayWidth(), 800);
    EXPECT_EQ(Ini("FullScreenMode_Width"), "");
}

TEST_F(DisplayTest, WritersChangeOnlyTheFile) {
    DisplaySettings();
    ASSERT_TRUE(Start());
    iDeviceWindowedSet(false);
    EXPECT_EQ(Ini("Windowed"), "1"); // unchanged: not saved
    iDeviceFullscreenSet(true);
    EXPECT_EQ(Ini("Windowed"), "0");
    // The answer follows the setting just written, with no apply in between.
    EXPECT_TRUE(iDeviceWindowIsFullscreen());
    iDeviceWindowedSet(true);
    EXPECT_EQ(Ini("Windowed"), "1");
    EXPECT_FALSE(iDeviceWindowIsFullscreen());
    iDeviceUseDesktopResolutionSet(true);
    iDeviceWindowedModeSizeSet(1024, 576);
    EXPECT_EQ(Ini("DeskTopResolution"), "1");
    EXPECT_EQ(Ini("WindowedMode_Width"), "1024");
    EXPECT_EQ(Ini("WindowedMode_Height"), "576");
    // 1024 x 576 went to the file alone; the running window is still 800 wide.
    EXPECT_EQ(iDisplayWidth(), 800);
    EXPECT_TRUE(gWindowed);
}

TEST_F(DisplayTest, GettersAndSwitches) {
    DisplaySettings();
    ASSERT_TRUE(Start());
    EXPECT_EQ(iDx11Device(), reinterpret_cast<unsigned long>(gD3DDevice));
    EXPECT_NE(iDx11DeviceContext(), 0ul);
    EXPECT_NE(iDx11SwapChain(), 0ul);
    EXPECT_EQ(iWindow(), gWindow);
    EXPECT_FALSE(iMultiThreadedDeviceSupported());
    EXPECT_EQ(gDisplaySettings.MsaaCount, 1u); // single-sampled swap chain and depth buffer
    EXPECT_EQ(gMsaaMaxCount, 8u);              // the recording machine's highest count
    EXPECT_NE(gBackBufferDepthView, nullptr);
    // Disabling comes first so that the enable after it has something to change.
    iRenderDisable();
    EXPECT_FALSE(gRenderEnabled);
    iRenderEnable();
    EXPECT_TRUE(gRenderEnabled);
    iVsyncEnable(false);
    EXPECT_FALSE(gVsyncEnabled);
}

TEST_F(DisplayTest, DisplayModesListEachSizeOnceInOutputOrder) {
    auto mode = [](UINT w, UINT h, UINT hz) {
        DXGI_MODE_DESC m{};
        m.Width = w;
        m.Height = h;
        m.RefreshRate = {hz, 1};
        m.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        return m;
    };
    // 1920 x 1080 is reported at three refresh rates, so these five modes hold three different
    // sizes. They are set before Start, ahead of the set-up that the list depends on.
    d3d11::SetRecordingDisplayModes({mode(1280, 720, 60), mode(1920, 1080, 50), mode(1920, 1080, 59),
                                     mode(1920, 1080, 60), mode(800, 600, 60)});
    d3d11::SetRecordingAdapterDescription(L"Test \u4e2d Adapter");
    DisplaySettings();
    EXPECT_EQ(iDeviceResolutionCreate(), nullptr); // no list before the set-up
    ASSERT_TRUE(Start());
    DEVICERESOLUTIONS* list = iDeviceResolutionCreate();
    // The handle is the number 1 held in a pointer, not an address to read through.
    ASSERT_EQ(reinterpret_cast<intptr_t>(list), 1);
    EXPECT_EQ(iDeviceResolutionCreate(), nullptr); // once only; the first handle stays valid
    ASSERT_EQ(iDeviceResolutionCount(list), 3);
    EXPECT_EQ(gDeviceResolutions->outputModeCount, 5);
    std::vector<std::pair<int, int>> sizes;
    for (int i = 0; i < 3; ++i) {
        int w = 0, h = 0;
        iDeviceResolution(list, w, h, i);
        sizes.emplace_back(w, h);
    }
    // The output's own order (the layer may sort), each size at its first report.
    std::vector<std::pair<int, int>> expected = {{1280, 720}, {1920, 1080}, {800, 600}};
    // Both sides are sorted, so this checks which sizes are listed and not their order. The order
    // is checked on the fake output below.
    std::sort(expected.begin(), expected.end());
    std::vector<std::pair<int, int>> sorted = sizes;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(gDeviceResolutions->modeNames[0][0], ' ');

    int w = -5, h = -5;
    // Indices -1 and 3 lie just outside 0 to 2, and the last call has no list. In all three cases
    // the arguments must keep their -5.
    iDeviceResolution(list, w, h, -1);
    iDeviceResolution(list, w, h, 3);
    iDeviceResolution(nullptr, w, h, 0);
    EXPECT_EQ(w, -5);
    EXPECT_EQ(h, -5);
    EXPECT_EQ(iDeviceResolutionCount(nullptr), 0);

    char name[260] = "untouched";
    iDeviceName(nullptr, name);
    EXPECT_STREQ(name, "untouched");
    iDeviceName(list, name);
    // The character outside ASCII became one space; with the spaces on either side of it that
    // makes three.
    EXPECT_STREQ(name, "Test   Adapter");
}

TEST_F(DisplayTest, ShutDownLetsTheListBeMadeAgain) {
    DisplaySettings();
    ASSERT_TRUE(Start());
    ASSERT_NE(iDeviceResolutionCreate(), nullptr);
    iKestraneEngine_Exit();
    // Exit must clear this flag. While it is set a further create returns null, and the one after
    // the restart would fail.
    EXPECT_FALSE(gDeviceResolutionsCreated);
    ASSERT_TRUE(Start());
    EXPECT_NE(iDeviceResolutionCreate(), nullptr);
}

} // namespace

namespace {

// An output that reports a fixed list of modes, to see the enumeration keep the output's order.
class FakeOutput : public IDXGIOutput {
  public:
    explicit FakeOutput(std::vector<DXGI_MODE_DESC> modes) : modes_(std::move(modes)) {}
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The output is a local variable of the test, so the counts are fixed and Release never
    // deletes it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetParent(REFIID, void**) override { return E_NOINTERFACE; }
    HRESULT GetDesc(DXGI_OUTPUT_DESC*) override { return E_NOTIMPL; }
    // Follows DXGI's two-call pattern: a null desc asks for the number of modes, and a second call
    // with a buffer fetches them.
    HRESULT GetDisplayModeList(DXGI_FORMAT format, UINT, UINT* count, DXGI_MODE_DESC* desc) override {
        // Modes exist for this one format, so an enumeration that asks for another gets nothing.
        if (format != DXGI_FORMAT_R8G8B8A8_UNORM) return DXGI_ERROR_NOT_FOUND;
        if (!desc) {
            *count = static_cast<UINT>(modes_.size());
            return S_OK;
        }
        // Never copies more than the caller has room for: with six modes and a count of 4, the
        // first four are copied and the count stays 4.
        UINT n = std::min<UINT>(*count, static_cast<UINT>(modes_.size()));
        std::copy(modes_.begin(), modes_.begin() + n, desc);
        *count = n;
        return S_OK;
    }
    HRESULT FindClosestMatchingMode(const DXGI_MODE_DESC*, DXGI_MODE_DESC*, IUnknown*) override {
        return E_NOTIMPL;
    }
    HRESULT WaitForVBlank() override { return S_OK; }

  private:
    std::vector<DXGI_MODE_DESC> modes_;
};

TEST(DisplayModesEnumerate, KeepsTheFirstReportOfEachSizeAtItsPlace) {
    std::vector<DXGI_MODE_DESC> modes;
    // 1920 x 1080 is at places 0, 2 and 3, and 1280 x 720 at 1 and 5. Keeping first reports leaves
    // places 0, 1 and 4, an order that sorting by size would not give.
    for (auto [w, h, hz] : {std::tuple{1920u, 1080u, 50u},
                            {1280u, 720u, 60u},
                            {1920u, 1080u, 59u},
                            {1920u, 1080u, 60u},
                            {1024u, 768u, 60u},
                            {1280u, 720u, 75u}}) {
        DXGI_MODE_DESC m{};
        m.Width = w;
        m.Height = h;
        m.RefreshRate = {hz, 1};
        modes.push_back(m);
    }
    FakeOutput output(modes);
    DXGI_ADAPTER_DESC adapter{};
    DeviceResolutionsRecord record;
    DisplayModesEnumerate(&output, adapter, record);
    EXPECT_EQ(record.outputModeCount, 6);
    EXPECT_EQ(record.modeNames, (std::vector<std::string>{" 1920x1080", " 1280x720", " 1024x768"}));
    EXPECT_EQ(record.widths, (std::vector<int>{1920, 1280, 1024}));
    EXPECT_EQ(record.heights, (std::vector<int>{1080, 720, 768}));
    EXPECT_EQ(record.count, 3);

    // The record still holds three sizes from the call above, so a count of 0 shows that the
    // enumeration clears old results.
    DisplayModesEnumerate(nullptr, adapter, record); // no output: an empty list
    EXPECT_EQ(record.count, 0);
}

} // namespace
