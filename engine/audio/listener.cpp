// The listener, the reverb rooms and the per-frame update of every 3D voice.
#include "audio/audio_internal.h"
#include "audio/services.h"
#include "ke2_maths.h"
#include "ke2_sound.h"
#include "render/camera_pose.h"

#include <algorithm>
#include <cmath>

namespace {

float gChannelAzimuths[1] = {0.0f};
// Distances on these curves are fractions of the emitter's CurveDistanceScaler, 100. Volume falls
// in a straight line, so 50 units away gives 0.5 and 100 gives silence. The low-frequency curve
// reaches zero at 25 units, and reverb climbs from 0.5 to 1 at 75 before dropping to 0 at 100.
// Emitters keep pointers to these curves, so they must outlive every sound.
X3DAUDIO_DISTANCE_CURVE_POINT gVolumePoints[2] = {{0.0f, 1.0f}, {1.0f, 0.0f}};
X3DAUDIO_DISTANCE_CURVE_POINT gLfePoints[3] = {{0.0f, 1.0f}, {0.25f, 0.0f}, {1.0f, 0.0f}};
X3DAUDIO_DISTANCE_CURVE_POINT gReverbPoints[3] = {{0.0f, 0.5f}, {0.75f, 1.0f}, {1.0f, 0.0f}};
X3DAUDIO_DISTANCE_CURVE gVolumeCurve = {gVolumePoints, 2};
X3DAUDIO_DISTANCE_CURVE gLfeCurve = {gLfePoints, 3};
X3DAUDIO_DISTANCE_CURVE gReverbCurve = {gReverbPoints, 3};

// The position in this table is the number callers pass to iListenerReverbSet, so reordering it
// changes what they hear. The clamp there to 29 has to follow the table's length.
const XAUDIO2FX_REVERB_I3DL2_PARAMETERS kReverbPresets[30] = {
    XAUDIO2FX_I3DL2_PRESET_FOREST,     XAUDIO2FX_I3DL2_PRESET_DEFAULT,
    XAUDIO2FX_I3DL2_PRESET_GENERIC,    XAUDIO2FX_I3DL2_PRESET_PADDEDCELL,
    XAUDIO2FX_I3DL2_PRESET_ROOM,       XAUDIO2FX_I3DL2_PRESET_BATHROOM,
    XAUDIO2FX_I3DL2_PRESET_LIVINGROOM, XAUDIO2FX_I3DL2_PRESET_STONEROOM,
    XAUDIO2FX_I3DL2_PRESET_AUDITORIUM, XAUDIO2FX_I3DL2_PRESET_CONCERTHALL,
    XAUDIO2FX_I3DL2_PRESET_CAVE,       XAUDIO2FX_I3DL2_PRESET_ARENA,
    XAUDIO2FX_I3DL2_PRESET_HANGAR,     XAUDIO2FX_I3DL2_PRESET_CARPETEDHALLWAY,
    XAUDIO2FX_I3DL2_PRESET_HALLWAY,    XAUDIO2FX_I3DL2_PRESET_STONECORRIDOR,
    XAUDIO2FX_I3DL2_PRESET_ALLEY,      XAUDIO2FX_I3DL2_PRESET_CITY,
    XAUDIO2FX_I3DL2_PRESET_MOUNTAINS,  XAUDIO2FX_I3DL2_PRESET_QUARRY,
    XAUDIO2FX_I3DL2_PRESET_PLAIN,      XAUDIO2FX_I3DL2_PRESET_PARKINGLOT,
    XAUDIO2FX_I3DL2_PRESET_SEWERPIPE,  XAUDIO2FX_I3DL2_PRESET_UNDERWATER,
    XAUDIO2FX_I3DL2_PRESET_SMALLROOM,  XAUDIO2FX_I3DL2_PRESET_MEDIUMROOM,
    XAUDIO2FX_I3DL2_PRESET_LARGEROOM,  XAUDIO2FX_I3DL2_PRESET_MEDIUMHALL,
    XAUDIO2FX_I3DL2_PRESET_LARGEHALL,  XAUDIO2FX_I3DL2_PRESET_PLATE,
};

bool SameVector(const X3DAUDIO_VECTOR& a, const X3DAUDIO_VECTOR& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The displacement since the last frame (not a rate per second), and the new "last" position.
X3DAUDIO_VECTOR Displacement(const X3DAUDIO_VECTOR& position, X3DAUDIO_VECTOR& previous) {
    // Going from x = 3 to x = 5 gives 2 once; if the position then stays the same, the next call
    // gives 0.
    if (SameVector(position, previous)) return {0.0f, 0.0f, 0.0f};
    X3DAUDIO_VECTOR v{position.x - previous.x, position.y - previous.y, position.z - previous.z};
    previous = position;
    return v;
}

// Copies the chosen camera's pose into gListener. On each early return the listener keeps what it
// had, including its last velocity.
void ListenerUpdate() {
    if (!gListenerCamera) return;
    CameraPose pose;
    // The camera pointer carries an integer handle: it is cast back to a number here and not
    // dereferenced.
    if (!CameraPoseGet(static_cast<int>(reinterpret_cast<intptr_t>(gListenerCamera)), &pose)) return;
    D3DXVECTOR3 front(0.0f, 0.0f, 1.0f), top(0.0f, 1.0f, 0.0f);
    D3DXVECTOR3 position;
    D3DXQUATERNION orientation;
    if (pose.headsetEyeCamera) {
        // Without a started display the eye camera's own pose stands in for the head's.
        position = pose.location;
        orientation = pose.orientation;
        HeadsetListenerPoseGet(&position, &orientation);
    } else if (pose.inUse && !pose.freed) {
        position = pose.location;
        orientation = pose.orientation;
    } else {
        return; // a camera gone since: the listener keeps its last pose
    }
    // Forward is +z and up is +y before rotation, so an identity orientation gives the same axes
    // as start-up.
    iVectorRotate(&front, &front, &orientation);
    iVectorRotate(&top, &top, &orientation);
    gListener.OrientFront = {front.x, front.y, front.z};
    gListener.OrientTop = {top.x, top.y, top.z};
    gListener.Position = {position.x, position.y, position.z};
    // The stored position is three plain floats, so it is copied into a vector for Displacement
    // and the updated value is written back.
    X3DAUDIO_VECTOR previous{gAudioListenerState.previousPosition[0], gAudioListenerState.previousPosition[1],
                             gAudioListenerState.previousPosition[2]};
    gListener.Velocity = Displacement(gListener.Position, previous);
    gAudioListenerState.previousPosition[0] = previous.x;
    gAudioListenerState.previousPosition[1] = previous.y;
    gAudioListenerState.previousPosition[2] = previous.z;
    gListener.pCone = &gListenerCone;
}

} // namespace

void Emitter3D::Defaults() {
    cone = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
    emitter = X3DAUDIO_EMITTER{};
    // Points into this object, so a copied Emitter3D would still refer to the cone of its source
    // until EmitterVoiceUpdate sets the pointer again.
    emitter.pCone = &cone;
    emitter.OrientFront = {0.0f, 0.0f, 1.0f};
    emitter.OrientTop = {0.0f, 1.0f, 0.0f};
    startLocation = {0.0f, 0.0f, 1.0f};
    // Position and previous position start equal, so an emitter that has not moved shows no
    // displacement on its first frame.
    emitter.Position = previousPosition = startLocation;
    emitter.Velocity = {0.0f, 0.0f, 0.0f};
    emitter.InnerRadius = 2.0f;
    emitter.InnerRadiusAngle = X3DAUDIO_PI / 4.0f;
    emitter.ChannelCount = 1;
    emitter.ChannelRadius = 2.0f;
    emitter.pChannelAzimuths = gChannelAzimuths;
    emitter.pVolumeCurve = &gVolumeCurve;
    emitter.pLFECurve = &gLfeCurve;
    // Null selects X3DAudio's built-in low-pass curves.
    emitter.pLPFDirectCurve = nullptr;
    emitter.pLPFReverbCurve = nullptr;
    emitter.pReverbCurve = &gReverbCurve;
    emitter.CurveDistanceScaler = 100.0f;
    emitter.DopplerScaler = 1.0f;
}

UINT32 EmitterCalculateFlags() {
    UINT32 flags = X3DAUDIO_CALCULATE_MATRIX | X3DAUDIO_CALCULATE_LPF_DIRECT | X3DAUDIO_CALCULATE_LPF_REVERB |
                   X3DAUDIO_CALCULATE_REVERB | X3DAUDIO_CALCULATE_DOPPLER;
    if (gAudioListenerState.switches[2]) flags |= X3DAUDIO_CALCULATE_REDIRECT_TO_LFE;
    return flags;
}

// The returned structure points into the caller's array, which must stay alive until the voice has
// been created with it. Without a reverb voice the count is 1 and the second entry is ignored. The
// filter flag on each send is what lets EmitterVoiceUpdate set output filters later.
XAUDIO2_VOICE_SENDS Sends3D(XAUDIO2_SEND_DESCRIPTOR (&sends)[2]) {
    sends[0] = {XAUDIO2_SEND_USEFILTER, gMasteringVoice};
    sends[1] = {XAUDIO2_SEND_USEFILTER, gReverbSubmixVoice};
    return {gReverbSubmixVoice ? 2u : 1u, sends};
}

void EmitterVoiceUpdate(Emitter3D& e, UINT32 flags, float frequencyRatio, IXAudio2SourceVoice* voice,
                        UINT32 channels) {
    if (!voice) return;
    e.emitter.pCone = &e.cone; // the record's own cone, wherever the record lives
    e.emitter.InnerRadius = 2.0f;
    e.emitter.InnerRadiusAngle = X3DAUDIO_PI / 4.0f;
    // gDspSettings is shared by all voices and overwritten by this call, so its results must be
    // used up before the next voice is calculated.
    X3DAudioCalculate(gX3DAudio, &gListener, &e.emitter, flags, &gDspSettings);
    // Stored after the calculation, so this displacement enters the Doppler factor on the next
    // frame.
    e.emitter.Velocity = Displacement(e.emitter.Position, e.previousPosition);
    voice->SetFrequencyRatio(frequencyRatio * gDspSettings.DopplerFactor);

    // The emitter is one channel: a file with more spreads the same placement over each of them.
    const UINT32 out = std::min<UINT32>(gAudioChannelCount, 8);
    channels = std::clamp<UINT32>(channels, 1, 8); // more than eight: the voice refuses the matrix
    float matrix[8 * 8];
    float reverb[8];
    // Dividing by the channel count keeps the total level: with a coefficient of 0.8, each channel
    // of a stereo file goes to that speaker at 0.4.
    const float share = 1.0f / static_cast<float>(channels);
    // XAudio2 wants one row per output with the source channels side by side: for a stereo file,
    // output 3 and source 1 sit at 3 x 2 + 1 = 7.
    for (UINT32 d = 0; d < out; ++d)
        for (UINT32 s = 0; s < channels; ++s)
            matrix[d * channels + s] = gDspSettings.pMatrixCoefficients[d] * (channels > 1 ? share : 1.0f);
    for (UINT32 s = 0; s < channels; ++s)
        reverb[s] = gDspSettings.ReverbLevel * (channels > 1 ? share : 1.0f);
    voice->SetOutputMatrix(gMasteringVoice, channels, out, matrix);
    if (gReverbSubmixVoice) voice->SetOutputMatrix(gReverbSubmixVoice, channels, 1, reverb);

    // Turns a coefficient of 0 to 1 into XAudio2's filter frequency. At 1 it is 2 sin(30 degrees)
    // = 1, the highest cutoff; at 0.5 it is about 0.518.
    XAUDIO2_FILTER_PARAMETERS direct{
        LowPassFilter, 2.0f * std::sin(X3DAUDIO_PI / 6.0f * gDspSettings.LPFDirectCoefficient), 1.0f};
    voice->SetOutputFilterParameters(gMasteringVoice, &direct);
    if (gReverbSubmixVoice) {
        XAUDIO2_FILTER_PARAMETERS wet{
            LowPassFilter, 2.0f * std::sin(X3DAUDIO_PI / 6.0f * gDspSettings.LPFReverbCoefficient), 1.0f};
        voice->SetOutputFilterParameters(gReverbSubmixVoice, &wet);
    }
}

// A null, unused or freed camera leaves the previous listener in place. ListenerUpdate checks
// again each frame, since the camera can be freed later.
void iListenerCameraSet(CAMERA* camera) {
    if (!camera || !AudioOn()) return;
    CameraPose pose;
    if (CameraPoseGet(static_cast<int>(reinterpret_cast<intptr_t>(camera)), &pose) && pose.inUse &&
        !pose.freed)
        gListenerCamera = camera;
}

// Out-of-range numbers are clamped rather than refused: -3 gives preset 0 and 45 gives 29.
void iListenerReverbSet(int preset) {
    if (preset < 0) preset = 0;
    if (preset > 29) preset = 29;
    if (!AudioOn() || !gReverbSubmixVoice) return;
    XAUDIO2FX_REVERB_PARAMETERS native{};
    ReverbConvertI3DL2ToNative(&kReverbPresets[preset], &native);
    gReverbSubmixVoice->SetEffectParameters(0, &native, sizeof(native), XAUDIO2_COMMIT_NOW);
}

// Matches the whole speaker mask, not single bits: stereo, 0x3, gives 1 and 0x3F gives 6. A mask
// not listed gives 10, as does the zero it holds before audio has started.
int iSoundChannelMask() {
    switch (gAudioChannelMask) {
    case 0x4:
        return 0;
    case 0x3:
        return 1;
    case 0xB:
        return 2;
    case 0x107:
        return 3;
    case 0x33:
        return 4;
    case 0x3B:
        return 5;
    case 0x3F:
        return 6;
    case 0xFF:
        return 7;
    case 0x60F:
        return 8;
    case 0x63F:
        return 9;
    default:
        return 10;
    }
}

void SoundEmittersUpdate() {
    if (!AudioOn()) return;
    // The listener moves first, so all voices of this frame are placed against the same pose.
    ListenerUpdate();
    const UINT32 flags = EmitterCalculateFlags();
    auto& table = SoundTable();
    // Slot 0 is never visited. Stopped 3D sounds are still updated, which keeps their previous
    // position current, so a restart does not see one large jump.
    for (int i = 1; i < table.HighWater() && i < table.Limit(); ++i) {
        SoundRecord& r = table.Slot(i);
        if (!r.inUse || r.freed || !r.is3D) continue;
        EmitterVoiceUpdate(r.e, flags, r.frequencyRatio, r.voice, r.format.nChannels);
    }
}
