// Sizes of the sound banks' streaming, and what tests see of the channels.
#pragma once
#include <cstdint>
#include <vector>

struct SOUNDBANK;

constexpr int kStreamChannelCount = 20;
constexpr uint32_t kStreamBlockBytes = 65536;
// Blocks per bank: at most all but one are queued on the voice while the next is read.
constexpr uint32_t kStreamRingBlocks = 4;

// The channel's thread exists (it serves a request or is ending).
bool StreamChannelRunning(int channel);
// The blocks submitted for the bank's current (or last) entry: bytes, bit 31 set on the one flagged
// as the end of the stream.
std::vector<uint32_t> SoundBankSubmittedBlocks(SOUNDBANK* bank);
// The volume of the bank's voice; false while it has none.
bool SoundBankVoiceVolume(SOUNDBANK* bank, float* volume);
