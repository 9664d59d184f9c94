// A plain FastTracker 2 module (version 1.04 layout) and its serialisation.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace assets::audio {

constexpr int kXmKeyOff = 97;  // note value that releases the key
constexpr int kXmSetPanning = 8;  // effect 8xx: channel panning 0..255

struct TXmCell {
  uint8_t Note = 0;        // 0 none, 1 = C-0 ... 96 = B-7, 97 key off
  uint8_t Instrument = 0;  // 0 none, else 1-based
  uint8_t Volume = 0;      // volume column byte as stored (0x10 + 0..64 sets the volume)
  uint8_t Effect = 0;
  uint8_t Param = 0;
};

struct TXmPattern {
  int Rows = 64;
  std::vector<TXmCell> Cells;  // Rows x channels, row by row
};

struct TXmEnvelope {
  std::vector<std::pair<uint16_t, uint16_t>> Points;  // (tick, value 0..64), at most 12
  int Sustain = -1;                                   // point index, or -1
};

struct TXmInstrument {
  std::string Name;
  std::vector<int16_t> Data;  // one 16-bit sample
  uint32_t LoopStart = 0, LoopLength = 0;  // in samples; length 0 means no loop
  uint8_t Volume = 64;
  int8_t Finetune = 0;
  uint8_t Panning = 128;
  int8_t RelativeNote = 0;
  TXmEnvelope VolumeEnvelope;
  uint16_t Fadeout = 0;
  uint8_t VibratoType = 0, VibratoSweep = 0, VibratoDepth = 0, VibratoRate = 0;
};

struct TXmModule {
  std::string Name;
  int Channels = 8;
  int Speed = 6;  // ticks per row
  int Bpm = 125;
  int Restart = 0;
  std::vector<uint8_t> Order;
  std::vector<TXmPattern> Patterns;
  std::vector<TXmInstrument> Instruments;
};

// Checks the limits of the format; empty when the module can be written.
std::string ValidateXm(const TXmModule& module);
// The file bytes (linear frequency table, packed patterns, delta-coded 16-bit samples).
std::vector<uint8_t> SerialiseXm(const TXmModule& module);

}  // namespace assets::audio
