// Sounds, the listener and streamed sound banks. A SOUND is a whole file decoded into memory and
// played by one voice; a SOUNDBANK streams the entries of a wave bank from disk on one of 20
// channels. 3D sounds and banks follow the listener camera every frame. With audio off (no device,
// or a start-up failure) every call here does nothing and queries give their defaults.
#pragma once
#include "ke2_types.h"

struct SOUND;
struct SOUNDBANK;
struct CAMERA;

// Sounds: WAV (PCM or other formats) and Ogg Vorbis ("ogg", "OGG" or "Ogg").
KE2_API SOUND* iSoundCreate(char* path, bool is3D);
KE2_API SOUND* iSoundFromZipCreate(char* archive, char* item, char* extension, char* password,
                                   bool deleteAfter, bool is3D);
KE2_API bool iSoundDestroy(SOUND*& sound);
// startSample counts 16-bit samples over all channels (iSoundLength's unit).
KE2_API void iSoundPlay(SOUND* sound, unsigned int startSample, bool loop);
KE2_API void iSoundStop(SOUND* sound);
KE2_API bool iSoundPlaying(SOUND* sound);
KE2_API void iSoundFrequencyRatioSet(SOUND* sound, float ratio);
KE2_API float iSoundFrequencyRatio(SOUND* sound);
KE2_API void iSoundVolumeSet(SOUND* sound, float volume);
KE2_API float iSoundVolume(SOUND* sound);
KE2_API unsigned int iSoundLength(SOUND* sound);
KE2_API void iSoundLocationSet(SOUND* sound, D3DXVECTOR3* location);
KE2_API void iSoundLocation(SOUND* sound, D3DXVECTOR3* out);
KE2_API void iSoundRadiusSet(SOUND* sound, float radius);
KE2_API float iSoundRadius(SOUND* sound);
KE2_API void iSoundDopplerEffectSet(SOUND* sound, float scale);
KE2_API float iSoundDopplerEffect(SOUND* sound);
// Writes at most 260 characters with the terminator; "NULL" for a sound that is not live.
KE2_API void iSoundFilePath(SOUND* sound, char* out);
// Stops (true) or restarts (false) all audio at once; voices keep their positions.
KE2_API void iSoundEnginePause(bool pause);

// The listener and the reverb of 3D sounds.
KE2_API void iListenerCameraSet(CAMERA* camera);
// One of the 30 I3DL2 rooms, 0 (forest) to 29 (plate); clamped.
KE2_API void iListenerReverbSet(int preset);
// The speaker layout: 0 mono, 1 stereo, 2 2.1, 3 surround, 4 quad, 5 4.1, 6 5.1, 7 7.1,
// 8 5.1 with side speakers, 9 7.1 with side speakers, 10 any other.
KE2_API int iSoundChannelMask();

// Sound banks (XACT wave banks) streamed on channels 0 to 19.
KE2_API SOUNDBANK* iSoundBankCreate(char* path, bool is3D);
KE2_API bool iSoundBankDestroy(SOUNDBANK*& bank);
// startPosition: bytes into the entry. loop: go on after the entry, with the next one (wrapping)
// or, with repeatEntry, the same one.
KE2_API void iSoundBankStreamPlay(SOUNDBANK* bank, int entryIndex, unsigned long startPosition, bool loop,
                                  bool repeatEntry, int channel);
KE2_API bool iSoundBankIsStreaming(SOUNDBANK* bank);
KE2_API void iSoundBankStreamStop(SOUNDBANK* bank);
KE2_API void iSoundBankStreamPause(SOUNDBANK* bank, bool pause);
KE2_API void iSoundBankFrequencyRatioSet(SOUNDBANK* bank, float ratio);
KE2_API float iSoundBankFrequencyRatio(SOUNDBANK* bank);
KE2_API void iSoundBankVolumeSet(SOUNDBANK* bank, float volume);
KE2_API float iSoundBankVolume(SOUNDBANK* bank);
KE2_API void iSoundBankLocationSet(SOUNDBANK* bank, D3DXVECTOR3* location);
KE2_API void iSoundBankLocation(SOUNDBANK* bank, D3DXVECTOR3* out);
KE2_API void iSoundBankRadiusSet(SOUNDBANK* bank, float radius);
KE2_API float iSoundBankRadius(SOUNDBANK* bank);
KE2_API void iSoundBankDopplerEffectSet(SOUNDBANK* bank, float scale);
KE2_API float iSoundBankDopplerEffect(SOUNDBANK* bank);
KE2_API int iSoundBankIndexCount(SOUNDBANK* bank);
KE2_API int iSoundBankCurrentIndex(SOUNDBANK* bank);
KE2_API unsigned long iSoundBankCurrentIndexStreamPosition(SOUNDBANK* bank);
KE2_API void iSoundBankFilePath(SOUNDBANK* bank, char* out);
