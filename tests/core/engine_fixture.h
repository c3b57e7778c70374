// A started engine on the recording Direct3D back end, in a fresh working directory with its own
// settings files.
#pragma once
#include "core/call_trace.h"
#include "core/globals.h"
#include "d3d11/backend.h"
#include "support/test_support.h"
#include "win32/message_box.h"
#include "win32/window.h"
#include "KestraneEngine2.h"

#include <string>
#include <vector>

namespace ke2test {

class EngineTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        LinkPrecompiledShaders();
        d3d11::ForceRecordingBackend(true);
        d3d11::ResetRecordingMachine();
    }
    void TearDown() override {
        ke2::CallTraceStop();
        win32::DesktopModeRestore();
        TempDirTest::TearDown();
    }

    // display_settings.ini: windowed at width x height unless `extra` says otherwise.
    void DisplaySettings(const std::string& extra = "", int width = 800, int height = 600) {
        WriteFile("_res\\settings\\display_settings.ini",
                  "[DISPLAY SETTINGS]\r\nWindowTitle=Spine\r\nWindowed=1\r\nDeskTopResolution=0\r\n"
                  "WindowedMode_Width=" +
                      std::to_string(width) + "\r\nWindowedMode_Height=" + std::to_string(height) + "\r\n" +
                      extra);
    }

    bool Start() {
        if (!iKestraneEngine_Init(nullptr, SW_SHOWNORMAL, false)) return false;
        if (!iKestraneEngine_GameLogicInitBegin()) return false;
        iKestraneEngine_GameLogicInitEnd();
        return true;
    }

    // One frame as the host runs it, with one logic step.
    void Frame(float seconds = 1.0f / 60.0f) {
        iKestraneEngine_GameLogic_Begin();
        iKestraneEngine_GameLogic_Update(6.0f);
        iKestraneEngine_GameLogic_Interpolate(seconds, 0.0f, 0.1f);
        iKestraneEngine_GameLogic_End();
        iKestraneEngine_Render();
    }

    static std::vector<std::string> Trace() { return ke2::CallTrace(); }
    static std::vector<std::string> RecordedGpuCalls() { return d3d11::RecordedCallNames(); }
};

} // namespace ke2test
