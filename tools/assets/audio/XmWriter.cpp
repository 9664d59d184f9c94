/*
 * Turns a module description into the bytes of an XM file, and separately checks that the format
 * can hold it. SerialiseXm appends header, patterns and instruments in that order to one byte
 * buffer, with multi-byte values low byte first. The writers narrow counts without checking them,
 * and SerialiseXm does not call ValidateXm, so a caller has to run that first.
 */
#include "audio/XmWriter.h"

#include <algorithm>

namespace assets::audio {

namespace {

class TBytes {
 public:
  void U8(uint32_t v) { Data.push_back(static_cast<uint8_t>(v & 0xFF)); }
  void U16(uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  // Longer text is cut at width and shorter text is filled with pad, so the fields after it keep
  // their offsets.
  void Text(const std::string& s, size_t width, char pad) {
    for (size_t i = 0; i < width; ++i) Data.push_back(static_cast<uint8_t>(i < s.size() ? s[i] : pad));
  }
  void Zeros(size_t n) { Data.insert(Data.end(), n, 0); }
  std::vector<uint8_t> Data;
};

void WriteHeader(TBytes& out, const TXmModule& m) {
  out.Text("Extended Module: ", 17, ' ');
  out.Text(m.Name, 20, ' ');
  out.U8(0x1A);
  out.Text("quenrax-assets", 20, ' ');
  out.U16(0x0104);
  out.U32(276);  // header size, counted from this field
  out.U16(static_cast<uint32_t>(m.Order.size()));
  out.U16(static_cast<uint32_t>(m.Restart));
  out.U16(static_cast<uint32_t>(m.Channels));
  out.U16(static_cast<uint32_t>(m.Patterns.size()));
  out.U16(static_cast<uint32_t>(m.Instruments.size()));
  out.U16(1);  // linear frequency table
  out.U16(static_cast<uint32_t>(m.Speed));
  out.U16(static_cast<uint32_t>(m.Bpm));
  // The table takes 256 bytes however short the order is: 4 for the size field, eight 16-bit
  // fields and these 256 make the 276 declared above.
  for (size_t i = 0; i < 256; ++i) out.U8(i < m.Order.size() ? m.Order[i] : 0);
}

// Packed cell: a flag byte says which of the five fields follow.
void WriteCell(TBytes& out, const TXmCell& c) {
  // Bit 7 marks the cell as packed, so an empty cell costs the single byte 0x80. Note 49 with
  // instrument 1 and nothing else becomes 0x83, 49, 1; the fields must follow in the order of
  // their bits.
  uint8_t flags = 0x80;
  if (c.Note) flags |= 0x01;
  if (c.Instrument) flags |= 0x02;
  if (c.Volume) flags |= 0x04;
  if (c.Effect) flags |= 0x08;
  if (c.Param) flags |= 0x10;
  out.U8(flags);
  if (c.Note) out.U8(c.Note);
  if (c.Instrument) out.U8(c.Instrument);
  if (c.Volume) out.U8(c.Volume);
  if (c.Effect) out.U8(c.Effect);
  if (c.Param) out.U8(c.Param);
}

void WritePattern(TBytes& out, const TXmPattern& p) {
  // Packed into a buffer of its own first, because the pattern header carries the packed size
  // ahead of the data.
  TBytes packed;
  for (const auto& cell : p.Cells) WriteCell(packed, cell);
  // Header length: 4 for this field, 1 for the packing type, 2 for the rows and 2 for the packed
  // size.
  out.U32(9);
  out.U8(0);
  out.U16(static_cast<uint32_t>(p.Rows));
  out.U16(static_cast<uint32_t>(packed.Data.size()));
  out.Data.insert(out.Data.end(), packed.Data.begin(), packed.Data.end());
}

void WriteInstrument(TBytes& out, const TXmInstrument& ins) {
  // Counts the bytes from this field through the 22 zeros after the fadeout; a field added or
  // removed in between must change it.
  out.U32(263);
  out.Text(ins.Name, 22, '\0');
  out.U8(0);
  out.U16(1);   // one sample
  out.U32(40);  // sample header size
  out.Zeros(96);  // every note uses sample 0
  const auto& env = ins.VolumeEnvelope.Points;
  for (size_t i = 0; i < 12; ++i) {
    out.U16(i < env.size() ? env[i].first : 0);
    out.U16(i < env.size() ? env[i].second : 0);
  }
  out.Zeros(48);  // no panning envelope
  out.U8(static_cast<uint32_t>(env.size()));
  out.U8(0);
  const bool sustain = ins.VolumeEnvelope.Sustain >= 0;
  out.U8(sustain ? static_cast<uint32_t>(ins.VolumeEnvelope.Sustain) : 0);
  out.U8(0);
  out.U8(0);
  out.Zeros(3);  // panning sustain and loop
  // Bit 0 switches the envelope on and bit 1 its sustain point: points with Sustain -1 give 1,
  // points with a sustain index give 3.
  out.U8((env.empty() ? 0 : 1) | (sustain ? 2 : 0));
  out.U8(0);
  out.U8(ins.VibratoType);
  out.U8(ins.VibratoSweep);
  out.U8(ins.VibratoDepth);
  out.U8(ins.VibratoRate);
  out.U16(ins.Fadeout);
  out.Zeros(22);

  // Length and loop are stored in bytes, so 1000 samples are written as 2000.
  out.U32(static_cast<uint32_t>(ins.Data.size() * 2));
  out.U32(ins.LoopStart * 2);
  out.U32(ins.LoopLength * 2);
  out.U8(ins.Volume);
  out.U8(static_cast<uint8_t>(ins.Finetune));
  out.U8((ins.LoopLength ? 0x01 : 0x00) | 0x10);  // forward loop, 16-bit
  out.U8(ins.Panning);
  out.U8(static_cast<uint8_t>(ins.RelativeNote));
  out.U8(0);
  out.Text(ins.Name, 22, '\0');
  // Each sample is stored as its difference from the one before, starting at 0: 100, 150, 120 goes
  // out as 100, 50, -30. A difference too large for 16 bits wraps, and a reader summing in 16 bits
  // wraps back to the same value.
  int16_t previous = 0;
  for (int16_t s : ins.Data) {
    out.U16(static_cast<uint16_t>(static_cast<int16_t>(s - previous)));
    previous = s;
  }
}

}  // namespace

std::string ValidateXm(const TXmModule& m) {
  if (m.Channels < 2 || m.Channels > 32 || m.Channels % 2) return "channel count must be even, 2..32";
  if (m.Order.empty() || m.Order.size() > 256) return "order list must hold 1..256 entries";
  if (m.Restart < 0 || m.Restart >= static_cast<int>(m.Order.size())) return "restart position outside the order list";
  if (m.Patterns.empty() || m.Patterns.size() > 256) return "module needs 1..256 patterns";
  if (m.Instruments.empty() || m.Instruments.size() > 128) return "module needs 1..128 instruments";
  if (m.Speed < 1 || m.Speed > 31 || m.Bpm < 32 || m.Bpm > 255) return "speed must be 1..31 and tempo 32..255";
  for (uint8_t o : m.Order)
    if (o >= m.Patterns.size()) return "order list names a missing pattern";
  // Cells carry no row or channel number, so their count alone fixes the layout: 64 rows of 8
  // channels need 512.
  for (const auto& p : m.Patterns)
    if (p.Rows < 1 || p.Rows > 256 || p.Cells.size() != static_cast<size_t>(p.Rows * m.Channels))
      return "pattern size does not match its rows and channels";
  for (const auto& ins : m.Instruments) {
    if (ins.Data.empty()) return "instrument " + ins.Name + " has no sample";
    if (ins.LoopLength && ins.LoopStart + ins.LoopLength > ins.Data.size()) return "instrument " + ins.Name + " loops past its end";
    if (ins.VolumeEnvelope.Points.size() > 12) return "instrument " + ins.Name + " has more than 12 envelope points";
    if (ins.VolumeEnvelope.Sustain >= static_cast<int>(ins.VolumeEnvelope.Points.size()))
      return "instrument " + ins.Name + " sustains on a missing point";
  }
  return {};
}

std::vector<uint8_t> SerialiseXm(const TXmModule& m) {
  TBytes out;
  WriteHeader(out, m);
  for (const auto& p : m.Patterns) WritePattern(out, p);
  for (const auto& ins : m.Instruments) WriteInstrument(out, ins);
  // Data is a member of a local, so without the move the return would copy the whole file.
  return std::move(out.Data);
}

}  // namespace assets::audio
