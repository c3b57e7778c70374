/*
 * Drives the sound exports against a running mixer and checks them from several sides: the
 * returned values, the record behind a handle, the voice's own state, the message box log and the
 * measured loudness of the output. Playback takes real time, so the tests sleep for known
 * fractions of a tone's length or poll with a time limit. The last test starts audio again with no
 * usable driver and expects the exports to answer with their defaults.
 */
#include "audio/audio_internal.h"
#include "audio_fixture.h"

#include <minizip/zip.h>

#include <cstring>
#include <filesystem>

#include "win32/files.h"

namespace {

using ke2test::AudioTest;

// A SOUND* is a slot number cast to a pointer and not an address, so it must never be
// dereferenced. This turns it back into its number and gives the tests the record, whose voice and
// buffer the exports do not return.
SoundRecord& Record(SOUND* s) {
    return SoundTable().Slot(static_cast<int>(reinterpret_cast<intptr_t>(s)));
}

TEST_F(AudioTest, TableTakesItsLimitThenRefusesAndReusesFreedSlots) {
    const std::string path = Generated("tone_8bit_mono.wav");
    std::vector<SOUND*> sounds;
    for (int i = 0; i < 100; ++i) {
        sounds.push_back(Create(path));
        ASSERT_NE(sounds.back(), nullptr) << i;
    }
    EXPECT_TRUE(win32::MessageBoxLog().empty());
    // The table is full at 100, so the 101st sound is refused, and this is the first message box
    // of the test.
    EXPECT_EQ(Create(path), nullptr);
    auto log = win32::MessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "Too many SOUND* objects created.\nFailed creation of Sound file: \n" + path);
    EXPECT_EQ(log[0].caption, "Message Box");

    // The handle is copied first because iSoundDestroy takes it by reference and sets it to null.
    SOUND* fifth = sounds[4];
    ASSERT_TRUE(iSoundDestroy(sounds[4]));
    EXPECT_EQ(sounds[4], nullptr);
    EXPECT_EQ(Create(path), fifth); // the freed slot, before any new one
}

TEST_F(AudioTest, CreationFailuresSayWhyAndKeepNothing) {
    EXPECT_EQ(Create("missing.wav"), nullptr);
    // Only the three exact spellings of the extension take the Ogg decoder.
    std::string ogg;
    ASSERT_TRUE(win32::ReadWholeFile(Generated("tone_10s_44100_stereo.ogg").c_str(), ogg));
    SOUND* upper = Create(Local("a.OGG", ogg));
    SOUND* title = Create(Local("b.Ogg", ogg));
    // The mixed spelling falls through to the WAV reader, which is why its message below speaks of
    // a WAV file although the content is valid Ogg.
    EXPECT_EQ(Create(Local("c.oGG", ogg)), nullptr);
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(Record(upper).isOgg);
    // The length counts the samples of all channels: 10 s * 44100 * 2 = 882000.
    EXPECT_EQ(iSoundLength(title), 882000u);
    EXPECT_EQ(Create(Local("d.ogg", "not a stream")), nullptr);
    auto log = win32::MessageBoxLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(
        log[0].text,
        "File path to SOUND* object does not exists.\nFailed creation of Sound file: \n\"missing.wav\".");
    EXPECT_EQ(log[1].text, "Failed to open WAV file: \nc.oGG");
    EXPECT_EQ(log[2].text, "Failed to open OGG file: \nd.ogg");
    // The failed slot is neither used nor counted: the next sound takes it.
    EXPECT_EQ(SoundTable().HighWater(), 3);
    // Slot 3 is the one d.ogg was tried in. Nothing of the failed decode may stay there for the
    // next sound.
    EXPECT_EQ(Record(ke2::HandleFromSlot<SOUND>(3)).oggPcm.size(), 0u);
}

TEST_F(AudioTest, WavFormatsNoSoundCardPlaysMakeNoVoice) {
    const std::string wide = Local("wide.wav", ke2test::WaveWithFormat(65535, 22050));
    const std::string fast = Local("fast.wav", ke2test::WaveWithFormat(50, 4200000000u));
    // The mixer's MS ADPCM decoder reads mono and stereo blocks only: three channels crash it.
    const std::string adpcm =
        Local("three.wav", gen_audio::AdpcmWave(3, 22050, 768, std::string(768 * 4, '\x11')));
    EXPECT_EQ(Create(wide), nullptr);
    EXPECT_EQ(Create(fast, true), nullptr);
    EXPECT_EQ(Create(adpcm), nullptr);
    auto log = win32::MessageBoxLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].text, "Failed to open WAV file: \nwide.wav");
    EXPECT_EQ(log[1].text, "Failed to open WAV file: \nfast.wav");
    EXPECT_EQ(log[2].text, "Failed to open WAV file: \nthree.wav");
    // Slots count from 1, and HighWater is the next one never used. It is 1 here because no sound
    // was made, and it was 3 in the test before with two sounds alive.
    EXPECT_EQ(SoundTable().HighWater(), 1);
    // A playable format still gets a voice after the refusals, so these have not upset the table
    // or the mixer.
    EXPECT_NE(Create(Local("eight.wav", ke2test::WaveWithFormat(8, 48000))), nullptr);
}

TEST_F(AudioTest, LengthDefaultsPathAndDestroy) {
    SOUND* s = Create(Generated("tone_1s_44100_stereo.wav"));
    ASSERT_NE(s, nullptr);
    // One second of 44100 stereo frames is 88200 samples.
    EXPECT_EQ(iSoundLength(s), 88200u);
    // A 2D sound has no emitter.
    D3DXVECTOR3 out(7.0f, 8.0f, 9.0f), where(1.0f, 2.0f, 3.0f);
    iSoundLocationSet(s, &where);
    iSoundLocation(s, &out);
    EXPECT_EQ(out.x, 7.0f);
    EXPECT_EQ(iSoundDopplerEffect(s), 0.0f);
    EXPECT_EQ(iSoundRadius(s), 1.0f);
    // The same calls on a 3D sound do take effect, and its defaults differ: radius 100 and Doppler
    // 1, against 1 and 0 for the 2D sound.
    SOUND* s3 = Create(Generated("tone_16bit_mono.wav"), true);
    iSoundLocationSet(s3, &where);
    iSoundLocation(s3, &out);
    EXPECT_EQ(out.z, 3.0f);
    EXPECT_EQ(iSoundRadius(s3), 100.0f);
    EXPECT_EQ(iSoundDopplerEffect(s3), 1.0f);

    char path[260];
    iSoundFilePath(s, path);
    EXPECT_STREQ(path, Generated("tone_1s_44100_stereo.wav").c_str());
    // The copy keeps the old slot number after s has been set to null. The calls below use it to
    // check that a handle to a freed slot gets defaults and cannot be destroyed twice.
    SOUND* kept = s;
    ASSERT_TRUE(iSoundDestroy(s));
    EXPECT_EQ(s, nullptr);
    iSoundFilePath(kept, path);
    EXPECT_STREQ(path, "NULL");
    EXPECT_FALSE(iSoundDestroy(kept));
    SOUND* none = nullptr;
    EXPECT_FALSE(iSoundDestroy(none));
    EXPECT_EQ(iSoundVolume(kept), 1.0f);
    EXPECT_EQ(iSoundFrequencyRatio(kept), 1.0f);
    EXPECT_EQ(iSoundLength(kept), 0u);
    EXPECT_FALSE(iSoundPlaying(kept));

    // A path longer than the caller's 260 characters is cut, never overrun.
    std::string longName = std::string(300, 'n') + ".wav";
    std::string wav;
    ASSERT_TRUE(win32::ReadWholeFile(Generated("tone_8bit_mono.wav").c_str(), wav));
    // The name is cut to 250 characters plus the extension, 254 in all, which stays within the
    // usual file system limit of 255 for one name.
    SOUND* longSound = Create(Local(longName.substr(0, 250) + ".wav", wav));
    ASSERT_NE(longSound, nullptr);
    // The buffer is two bytes larger than the 260 a caller provides. The 'Z' at index 261 survives
    // only if nothing is written that far.
    char small[262];
    std::memset(small, 'Z', sizeof(small));
    iSoundFilePath(longSound, small);
    EXPECT_EQ(std::strlen(small), 254u);
    EXPECT_EQ(small[261], 'Z');
}

TEST_F(AudioTest, PlaysFinishesLoopsAndStops) {
    SOUND* s = Create(Generated("tone_16bit_mono.wav")); // a quarter of a second
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(iSoundPlaying(s));
    iSoundPlay(s, 0, false);
    EXPECT_TRUE(iSoundPlaying(s));
    EXPECT_TRUE(WaitFor([&] { return !iSoundPlaying(s); }, 3.0)) << "a one-shot sound plays out";

    iSoundPlay(s, 0, true);
    // 0.6 s is more than two passes of the quarter-second tone, so the sound can only still be
    // playing if it loops.
    Sleep(0.6);
    EXPECT_TRUE(iSoundPlaying(s)) << "a looping sound keeps playing";
    EXPECT_EQ(Record(s).buffer.LoopCount, XAUDIO2_LOOP_INFINITE);
    iSoundStop(s);
    // At once, not at the mixer's next pass.
    EXPECT_FALSE(iSoundPlaying(s));
    EXPECT_TRUE(Record(s).stopped);
    // After a stop every play restarts; a one-shot play of a looping sound leaves the loop.
    iSoundPlay(s, 0, false);
    EXPECT_TRUE(iSoundPlaying(s));
    // The loop count lives in the buffer record, so the one-shot play has to reset what the
    // looping play left there.
    EXPECT_EQ(Record(s).buffer.LoopCount, 0u);
    EXPECT_TRUE(WaitFor([&] { return !iSoundPlaying(s); }, 3.0));
}

// The engine answers most playing queries from what it fed the voice; FAudio's own queue must
// agree at every step, whatever way the voice went quiet.
TEST_F(AudioTest, PlayingAgreesWithTheVoiceQueue) {
    SOUND* s = Create(Generated("tone_16bit_mono.wav")); // a quarter of a second
    ASSERT_NE(s, nullptr);
    // Asks the voice itself how many buffers it holds, apart from anything the engine remembers.
    auto queued = [&] {
        XAUDIO2_VOICE_STATE state{};
        Record(s).voice->GetState(&state);
        return state.BuffersQueued > 0;
    };
    // Waits for the voice to run dry first and only then asks the export. An engine still claiming
    // to play after the queue is empty makes this false.
    auto quiet = [&] { return WaitFor([&] { return !queued(); }, 3.0) && !iSoundPlaying(s); };
    EXPECT_FALSE(iSoundPlaying(s));
    iSoundStop(s); // never played
    EXPECT_FALSE(queued());
    iSoundPlay(s, 0, true);
    iSoundPlay(s, 0, true); // the loop continues
    // 0.4 s is longer than one pass of the tone, so a buffer still queued afterwards belongs to a
    // loop.
    Sleep(0.4);
    EXPECT_TRUE(queued());
    EXPECT_TRUE(iSoundPlaying(s));
    iSoundStop(s);
    EXPECT_TRUE(quiet()) << "stopped loop";
    // A second stop has nothing to flush and must not upset the engine's count of what it fed the
    // voice.
    iSoundStop(s); // already stopped and empty
    EXPECT_FALSE(iSoundPlaying(s));
    iSoundPlay(s, 0, false);
    EXPECT_TRUE(iSoundPlaying(s));
    EXPECT_TRUE(queued());
    EXPECT_TRUE(quiet()) << "one-shot played out";
    iSoundPlay(s, 0, true); // after a one-shot ended: a fresh loop
    Sleep(0.4);
    EXPECT_TRUE(queued());
    EXPECT_TRUE(iSoundPlaying(s));
    iSoundPlay(s, 0, false); // a one-shot play leaves the loop and plays out
    EXPECT_TRUE(quiet()) << "one-shot after a loop";
    iSoundStop(s); // a finished one-shot
    iSoundPlay(s, 0, false);
    EXPECT_TRUE(iSoundPlaying(s));
    EXPECT_TRUE(quiet()) << "one-shot after a stop";
    // Plays straight after a stop, before the mixer has taken the flush: the flushed loop goes,
    // the new buffer stays.
    iSoundPlay(s, 0, true);
    Sleep(0.4);
    iSoundStop(s);
    // The stop's flush may still be pending at this call. If the engine took the flush to cover
    // the new buffer as well, it would report silence while the voice plays.
    iSoundPlay(s, 0, true);
    Sleep(0.4);
    EXPECT_TRUE(queued());
    EXPECT_TRUE(iSoundPlaying(s));
    iSoundStop(s);
    iSoundPlay(s, 0, false);
    EXPECT_TRUE(iSoundPlaying(s));
    EXPECT_TRUE(quiet()) << "one-shot straight after a stopped loop";
}

TEST_F(AudioTest, PlayingAgainInTheSameModeContinuesWhereItIs) {
    SOUND* s = Create(Generated("tone_1s_44100_stereo.wav"));
    ASSERT_NE(s, nullptr);
    auto start = std::chrono::steady_clock::now();
    iSoundPlay(s, 0, false);
    Sleep(0.6);
    iSoundPlay(s, 0, false); // continues: still ends about a second after the first call
    ASSERT_TRUE(WaitFor([&] { return !iSoundPlaying(s); }, 3.0));
    double ended = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The tone lasts one second. Continuing ends it at about 1.0 s, while a restart at 0.6 s would
    // end it at 1.6 s, so a limit of 1.55 tells the two apart.
    EXPECT_LT(ended, 1.55); // a restart could not end before 1.6 s

    // The sound has already ended, yet this stop matters: it changes the next same-mode play from
    // continuing to restarting.
    iSoundStop(s);
    start = std::chrono::steady_clock::now();
    iSoundPlay(s, 0, false);
    Sleep(0.6);
    iSoundPlay(s, 0, false); // once stopped, every play restarts from the start
    ASSERT_TRUE(WaitFor([&] { return !iSoundPlaying(s); }, 3.0));
    ended = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The second play starts over at 0.6 s, so the end comes at about 1.6 s.
    EXPECT_GT(ended, 1.55);
}

TEST_F(AudioTest, StartPositionCountsSamplesOverAllChannels) {
    SOUND* stereo = Create(Generated("tone_1s_44100_stereo.wav"));
    ASSERT_NE(stereo, nullptr);
    iSoundPlay(stereo, 44100, false); // half-way: frame 22050
    // PlayBegin counts frames while the export counts samples over all channels, so 44100 is
    // divided by the two channels.
    EXPECT_EQ(Record(stereo).buffer.PlayBegin, 22050u);
    EXPECT_TRUE(iSoundPlaying(stereo));
    iSoundStop(stereo);
    // At or past the end: 128 samples (64 stereo frames) before it, and it really plays.
    iSoundPlay(stereo, 1000000, false);
    // The position is far beyond the 88200 samples, so it is pulled back to 88200 - 128 = 88072,
    // which is frame 44036.
    EXPECT_EQ(Record(stereo).buffer.PlayBegin, 44100u - 64);
    EXPECT_TRUE(iSoundPlaying(stereo));
    // The 64 frames left last about 1.5 ms, so one second is ample. A start at the beginning would
    // hardly finish within it.
    EXPECT_TRUE(WaitFor([&] { return !iSoundPlaying(stereo); }, 1.0));

    // Shorter than 128 samples: from its start.
    std::string wav = gen_audio::PcmWave(1, 22050, 16, gen_audio::Tone(1, 22050, 16, 100, {440}, 0.5));
    SOUND* tiny = Create(Local("tiny.wav", wav));
    ASSERT_NE(tiny, nullptr);
    iSoundPlay(tiny, 500, false);
    // The tone has 100 samples, so 128 before its end would be a negative position, and it is held
    // at 0.
    EXPECT_EQ(Record(tiny).buffer.PlayBegin, 0u);
}

TEST_F(AudioTest, VolumeAndPitchReachTheVoiceAndTheOutput) {
    SOUND* s = Create(Generated("tone_16bit_mono.wav"));
    ASSERT_NE(s, nullptr);
    iSoundVolumeSet(s, 0.25f);
    iSoundFrequencyRatioSet(s, 1.5f);
    float volume = 0.0f, ratio = 0.0f;
    // Both values are read from the voice as well as through the exports, so a setter that only
    // stored them would be caught.
    Record(s).voice->GetVolume(&volume);
    Record(s).voice->GetFrequencyRatio(&ratio);
    EXPECT_FLOAT_EQ(volume, 0.25f);
    EXPECT_FLOAT_EQ(ratio, 1.5f);
    EXPECT_EQ(iSoundVolume(s), 0.25f);
    EXPECT_EQ(iSoundFrequencyRatio(s), 1.5f);

    // Pitch and volume go back to neutral before the measurement, so the loud reading is the
    // reference for the quarter volume.
    iSoundFrequencyRatioSet(s, 1.0f);
    iSoundVolumeSet(s, 1.0f);
    iSoundPlay(s, 0, true);
    // The short wait lets the mixer pass the new sound on, so the measurement does not begin in
    // silence.
    Sleep(0.05);
    std::vector<double> loud = OutputRms(0.3);
    iSoundVolumeSet(s, 0.25f);
    Sleep(0.05);
    std::vector<double> quiet = OutputRms(0.3);
    ASSERT_FALSE(loud.empty());
    // A sine with a peak of 0.5 has an RMS of 0.5 / 1.414, about 0.354.
    EXPECT_GT(loud[0], 0.1); // a half-scale sine is about 0.35
    // Only the ratio is checked, which should be 0.25 whatever gain the output applies to both
    // readings.
    EXPECT_NEAR(quiet[0] / loud[0], 0.25, 0.05);
}

TEST_F(AudioTest, WavKindsAndOggPlayOut) {
    for (const char* name : {"tone_8bit_mono.wav", "tone_8bit_stereo.wav", "tone_16bit_stereo.wav",
                             "noise_16bit_mono.wav", "tone_adpcm_mono.wav"}) {
        SCOPED_TRACE(name);
        SOUND* s = Create(Generated(name), true);
        ASSERT_NE(s, nullptr);
        iSoundPlay(s, 0, false);
        EXPECT_TRUE(iSoundPlaying(s));
        EXPECT_TRUE(WaitFor([&] { return !iSoundPlaying(s); }, 3.0));
    }
    // The ADPCM voice was made from the whole 50-byte format.
    SOUND* adpcm = Create(Generated("tone_adpcm_mono.wav"));
    ASSERT_NE(adpcm, nullptr);
    EXPECT_EQ(Record(adpcm).formatBlock.size(), sizeof(ADPCMWAVEFORMAT));
    iSoundPlay(adpcm, 0, true);
    Sleep(0.05);
    std::vector<double> decoded = OutputRms(0.2);
    // The ADPCM loop has to stop before the PCM one is measured, because the output level is that
    // of everything playing.
    iSoundStop(adpcm);
    // As loud as the same tone in PCM.
    SOUND* pcm = Create(Generated("tone_16bit_mono.wav"));
    iSoundPlay(pcm, 0, true);
    Sleep(0.05);
    std::vector<double> reference = OutputRms(0.2);
    // The reference must be clearly audible before it is used as a divisor. Otherwise silence
    // would make the ratio meaningless.
    ASSERT_GT(reference[0], 0.1);
    EXPECT_NEAR(decoded[0] / reference[0], 1.0, 0.1);
}

TEST_F(AudioTest, FromZipExtractsBesideTheArchiveAndDeletesOnlyWhatItExtracted) {
    std::string wav;
    ASSERT_TRUE(win32::ReadWholeFile(Generated("tone_8bit_mono.wav").c_str(), wav));
    // The placeholder is written for the sake of its folder, because zipOpen64 does not create
    // directories.
    WriteFile("pack\\placeholder", "");
    zipFile zf = zipOpen64("pack/sounds.zip", APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip64(zf, "beep.wav", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0),
              ZIP_OK);
    zipWriteInFileInZip(zf, wav.data(), static_cast<unsigned>(wav.size()));
    zipCloseFileInZip(zf);
    zipClose(zf, nullptr);

    // The archive entry is named by its two parts, "beep" and "wav", which together give beep.wav.
    char archive[] = "pack\\sounds.zip", item[] = "beep", ext[] = "wav";
    SOUND* deleted = iSoundFromZipCreate(archive, item, ext, nullptr, true, true);
    ASSERT_NE(deleted, nullptr);
    EXPECT_FALSE(std::filesystem::exists("pack/beep.wav"));
    // The extracted file stays on disk this time, and that sets up the call further down, which
    // finds it already there.
    SOUND* kept = iSoundFromZipCreate(archive, item, ext, nullptr, false, false);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(std::filesystem::exists("pack/beep.wav"));
    // The first sound still has its full length after its file was deleted, equal to that of the
    // sound whose file remains.
    EXPECT_EQ(iSoundLength(deleted), iSoundLength(kept));
    // A file that was there before the call is the user's: loaded and left in place.
    EXPECT_NE(iSoundFromZipCreate(archive, item, ext, nullptr, true, false), nullptr);
    EXPECT_TRUE(std::filesystem::exists("pack/beep.wav"));
}

TEST_F(AudioTest, EnginePauseStopsOnceAndKeepsPositions) {
    SOUND* s = Create(Generated("tone_16bit_mono.wav"));
    iSoundPlay(s, 0, true);
    iSoundEnginePause(true);
    // Pausing twice must count as once: the single resume further down has to be enough to start
    // the engine again.
    iSoundEnginePause(true);
    EXPECT_FALSE(gSoundEngineRunning);
    XAUDIO2_VOICE_STATE a{}, b{};
    Record(s).voice->GetState(&a);
    Sleep(0.1);
    Record(s).voice->GetState(&b);
    const uint64_t before = a.SamplesPlayed, after = b.SamplesPlayed; // packed fields: copied out
    EXPECT_EQ(before, after);
    // A paused sound still counts as playing, because its buffer stays queued and goes on from the
    // same place.
    EXPECT_TRUE(iSoundPlaying(s));
    iSoundEnginePause(false);
    EXPECT_TRUE(gSoundEngineRunning);
    // The count has to rise above the paused one, which shows that the voice really moves on and
    // not just that the flag was set.
    EXPECT_TRUE(WaitFor([&] {
        XAUDIO2_VOICE_STATE c{};
        Record(s).voice->GetState(&c);
        return c.SamplesPlayed > b.SamplesPlayed;
    }));
}

// With audio off every export returns at once with its default.
TEST_F(AudioTest, EveryExportIsANoOpWithAudioOff) {
    // The tables go first because their voices belong to the audio engine and have to be released
    // before it shuts down.
    SoundBankTableRelease();
    SoundTableRelease();
    AudioShutdown();
    // SDL finds no driver of this name, so the startup leaves gXAudio2 null. The variable belongs
    // to the whole process and is removed right after, so that later tests get their driver back.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioStartup();
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(gXAudio2, nullptr);
    baseObjects_ = 0;
    SoundTableAllocate();
    SoundBankTableAllocate();
    // Clears whatever the failed startup reported, so the empty log at the end speaks for the
    // exports alone.
    win32::MessageBoxLogClear();

    std::string path = Generated("tone_8bit_mono.wav");
    EXPECT_EQ(iSoundCreate(path.data(), true), nullptr);
    char archive[] = "none.zip", item[] = "x", ext[] = "wav";
    EXPECT_EQ(iSoundFromZipCreate(archive, item, ext, nullptr, true, false), nullptr);
    std::string bankPath = Generated("test_bank.xwb");
    EXPECT_EQ(iSoundBankCreate(bankPath.data(), true), nullptr);
    // Slot 1 is a valid number, but no sound or bank was ever made in it. The exports have to
    // return before they use the record.
    SOUND* s = ke2::HandleFromSlot<SOUND>(1);
    SOUNDBANK* b = ke2::HandleFromSlot<SOUNDBANK>(1);
    D3DXVECTOR3 v(1.0f, 2.0f, 3.0f);
    char text[260] = "untouched";
    iSoundPlay(s, 0, true);
    iSoundStop(s);
    EXPECT_FALSE(iSoundPlaying(s));
    iSoundVolumeSet(s, 0.5f);
    iSoundFrequencyRatioSet(s, 0.5f);
    EXPECT_EQ(iSoundVolume(s), 1.0f);
    EXPECT_EQ(iSoundFrequencyRatio(s), 1.0f);
    EXPECT_EQ(iSoundLength(s), 0u);
    iSoundLocationSet(s, &v);
    iSoundLocation(s, &v);
    iSoundRadiusSet(s, 3.0f);
    EXPECT_EQ(iSoundRadius(s), 1.0f);
    iSoundDopplerEffectSet(s, 3.0f);
    EXPECT_EQ(iSoundDopplerEffect(s), 0.0f);
    iSoundFilePath(s, text);
    EXPECT_FALSE(iSoundDestroy(s));
    iSoundEnginePause(true);
    iSoundEnginePause(false);
    // Resuming must not mark the engine as running when there is none.
    EXPECT_FALSE(gSoundEngineRunning);
    iListenerReverbSet(5);
    CameraPoseStandInSet(1, CameraPose{true, false, false, {}, {0, 0, 0, 1}});
    iListenerCameraSet(ke2::HandleFromSlot<CAMERA>(1));
    EXPECT_EQ(gListenerCamera, nullptr);
    iSoundChannelMask();
    SoundEmittersUpdate();
    SoundBankEmittersUpdate();
    iSoundBankStreamPlay(b, 0, 0, true, false, 0);
    EXPECT_FALSE(iSoundBankIsStreaming(b));
    iSoundBankStreamStop(b);
    iSoundBankStreamPause(b, true);
    iSoundBankFrequencyRatioSet(b, 0.5f);
    iSoundBankVolumeSet(b, 0.5f);
    EXPECT_EQ(iSoundBankFrequencyRatio(b), 1.0f);
    EXPECT_EQ(iSoundBankVolume(b), 1.0f);
    iSoundBankLocationSet(b, &v);
    iSoundBankLocation(b, &v);
    iSoundBankRadiusSet(b, 2.0f);
    EXPECT_EQ(iSoundBankRadius(b), 1.0f);
    iSoundBankDopplerEffectSet(b, 2.0f);
    EXPECT_EQ(iSoundBankDopplerEffect(b), 0.0f);
    EXPECT_EQ(iSoundBankIndexCount(b), 0);
    EXPECT_EQ(iSoundBankCurrentIndex(b), 0);
    EXPECT_EQ(iSoundBankCurrentIndexStreamPosition(b), 0ul);
    iSoundBankFilePath(b, text);
    EXPECT_FALSE(iSoundBankDestroy(b));
    // Neither path export may write to the buffer here. With audio on, a freed handle gives the
    // text "NULL" instead.
    EXPECT_STREQ(text, "untouched");
    // The vector went through both location getters and still has its first value.
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_TRUE(win32::MessageBoxLog().empty());
    EXPECT_EQ(xaudio2::LiveObjectCount(), 0);
}

} // namespace
