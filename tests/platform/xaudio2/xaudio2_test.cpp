/*
 * Builds and tears down an engine with its voices and reverb, then checks what creation returns
 * when the device or an injected fault refuses it. The live object count and the COM count are
 * shared by the whole process, so each test has to give back what it made or the exact counts of a
 * later one are off.
 */
#include "xaudio2/xaudio2.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(XAudio2Layer, EngineVoicesAndReverbOnTheDummyDevice) {
    IXAudio2* engine = nullptr;
    ASSERT_EQ(XAudio2Create(&engine), 0);
    IXAudio2MasteringVoice* master = nullptr;
    ASSERT_EQ(engine->CreateMasteringVoice(&master), 0);
    XAUDIO2_DEVICE_DETAILS details{};
    ASSERT_EQ(engine->GetDeviceDetails(0, &details), 0);
    EXPECT_GT(details.OutputFormat.Format.nSamplesPerSec, 0u);
    DWORD mask = 0;
    EXPECT_EQ(master->GetChannelMask(&mask), 0);
    EXPECT_EQ(mask, details.OutputFormat.dwChannelMask);

    XAudio2Effect* reverb = nullptr;
    ASSERT_EQ(XAudio2CreateReverb(&reverb), 0);
    XAUDIO2_EFFECT_DESCRIPTOR effect{reverb, 1, 1};
    XAUDIO2_EFFECT_CHAIN chain{1, &effect};
    IXAudio2SubmixVoice* submix = nullptr;
    ASSERT_EQ(engine->CreateSubmixVoice(&submix, 1, details.OutputFormat.Format.nSamplesPerSec, 0, 0, nullptr,
                                        &chain),
              0);
    const XAUDIO2FX_REVERB_I3DL2_PARAMETERS forest = XAUDIO2FX_I3DL2_PRESET_FOREST;
    XAUDIO2FX_REVERB_PARAMETERS native{};
    ReverbConvertI3DL2ToNative(&forest, &native);
    // The preset is in I3DL2 terms, so it is converted to the reverb's native parameters first.
    // Index 0 is the chain's only effect.
    EXPECT_EQ(submix->SetEffectParameters(0, &native, sizeof(native)), 0);
    EXPECT_EQ(engine->StartEngine(), 0);

    X3DAUDIO_HANDLE x3d{};
    X3DAudioInitialize(mask, X3DAUDIO_SPEED_OF_SOUND, x3d);
    EXPECT_NE(x3d[0] | x3d[4], 0); // the channel mask is stored in the handle

    // The engine, the mastering voice, the submix and the reverb.
    EXPECT_EQ(xaudio2::LiveObjectCount(), 4);
    submix->DestroyVoice();
    master->DestroyVoice();
    engine->StopEngine();
    EXPECT_EQ(engine->Release(), 0u);
    // Zero is possible only because the submix, whose chain uses the reverb, was destroyed before.
    EXPECT_EQ(reverb->Release(), 0u);
    EXPECT_EQ(xaudio2::LiveObjectCount(), 0);
}

TEST(XAudio2Layer, NoDeviceRefusesTheMasteringVoice) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    IXAudio2* engine = nullptr;
    // Creating the engine still succeeds without a usable driver; the failure shows only at the
    // mastering voice.
    ASSERT_EQ(XAudio2Create(&engine), 0);
    // A non-null start value, so that the null expected below proves the failed call wrote the
    // pointer.
    IXAudio2MasteringVoice* master = reinterpret_cast<IXAudio2MasteringVoice*>(1);
    EXPECT_EQ(engine->CreateMasteringVoice(&master), XAUDIO2_E_INVALID_CALL);
    EXPECT_EQ(master, nullptr);
    engine->Release();
    EXPECT_EQ(xaudio2::LiveObjectCount(), 0);
}

TEST(XAudio2Layer, InjectedFaultsFailOnceWithEFail) {
    xaudio2::FaultInject(xaudio2::Fault::Create);
    IXAudio2* engine = reinterpret_cast<IXAudio2*>(1);
    EXPECT_EQ(XAudio2Create(&engine), XAUDIO2_E_FAIL);
    EXPECT_EQ(engine, nullptr);
    // The fault was used up by the first call, so the same call now succeeds.
    ASSERT_EQ(XAudio2Create(&engine), 0);
    engine->Release();

    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), 0);
    EXPECT_EQ(xaudio2::ComInitCount(), 1);
    CoUninitialize();
    CoUninitialize(); // unbalanced ends are ignored
    EXPECT_EQ(xaudio2::ComInitCount(), 0);
}

} // namespace
