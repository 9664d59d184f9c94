/*
 * Turns a line-based song text into an XM module in memory, in three passes: text to word lists,
 * word lists to a song model, and model to samples and note cells. CompileMusicText runs them in
 * that order and is where a TCompileError thrown by Fail becomes an error string. The parser looks
 * up instruments and tracks as it reads, so they must be defined above their first use, while the
 * names in the order are resolved in the build pass. The top-level loop and the block parsers
 * advance one shared read position.
 */
#include "audio/MusicText.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <vector>

#include "audio/Instruments.h"

namespace assets::audio {

namespace {

// A source line with at least one word. SplitLines drops blank and comment lines, so Number keeps
// the position in the source, counted from 1, which the index in the vector no longer gives. Code
// that reads Words[0] unchecked depends on the list not being empty.
struct TLine {
  int Number = 0;
  std::vector<std::string> Words;
};

struct TStep {
  int Note = 0;          // XM note value, 0 none
  int Instrument = -1;   // index into the instruments, -1 = the track's own
  int Volume = -1;       // 0..64, -1 none
  int Effect = -1;       // XM effect number, -1 none
  int Param = 0;
};

// ParseInstrument has range-checked these numbers, so BuildInstrument's casts to narrower fields
// lose nothing: Pan stops at 255 for 8 bits, Fadeout at 4095 for 16. Vibrato holds type, sweep,
// depth and rate, in that order.
struct TInstrumentDef {
  std::string Name, Preset;
  int Volume = 64, Pan = 128, Fadeout = 0;
  TXmEnvelope Envelope;
  int Vibrato[4] = {0, 0, 0, 0};
};

// Steps has at least one entry by the time ParseTrack stores the track. BuildModule depends on
// that, because it takes row numbers modulo the track's length.
struct TTrackDef {
  int Instrument = 0;
  std::vector<TStep> Steps;
};

struct TPlacement {
  int Channel = 0;
  std::string Track;
  int Transpose = 0, Delay = 0;
  int Instrument = -1;  // replaces the track's own instrument when set
  double Scale = 1.0;
  int Pan = -1;  // 0..255: every note of the track is placed there, -1 = the instrument's own
};

struct TPatternDef {
  std::string Name;
  int Rows = 0;
  std::vector<TPlacement> Placements;
};

// Instruments keep their source order because steps, tracks and placements refer to them by index.
// Order holds names until BuildModule turns them into indices, so an order line may stand above
// the patterns it lists.
struct TSong {
  std::string Title = "untitled";
  int Channels = 8, Tempo = 125, Speed = 6, Rows = 64, Restart = 0;
  std::vector<TInstrumentDef> Instruments;
  std::map<std::string, TTrackDef> Tracks;
  std::vector<TPatternDef> Patterns;
  std::vector<std::string> Order;
};

// Thrown inside the compiler only; turned into the error string at the top.
struct TCompileError {
  int Line;
  std::string Message;
};

[[noreturn]] void Fail(int line, const std::string& message) { throw TCompileError{line, message}; }

// A quote mark only switches off the splitting and may open inside a word, so ab"c d" gives the
// single word abc d. An empty pair of quotes adds no word, and a quote must close on its own line.
std::vector<TLine> SplitLines(const std::string& text) {
  std::vector<TLine> lines;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    TLine line{number, {}};
    std::string word;
    bool quoted = false;
    for (char c : raw) {
      if (c == '#' && !quoted && word.empty()) break;  // a comment starts a word; "C#4" is a note
      if (c == '"') {
        quoted = !quoted;
        continue;
      }
      // The carriage return counts as a blank, so a source with Windows line ends doesn't get one
      // stuck to the last word of each line.
      if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
        if (!word.empty()) line.Words.push_back(word);
        word.clear();
      } else {
        word += c;
      }
    }
    if (quoted) Fail(number, "unterminated quote");
    if (!word.empty()) line.Words.push_back(word);
    if (!line.Words.empty()) lines.push_back(line);
  }
  return lines;
}

// Takes decimal digits with an optional sign and checks the range with both ends included. The
// plus sign matters to ParsePattern, which passes a transpose such as +12 with its sign still on.
int ParseInt(const std::string& s, int lo, int hi, int line, const std::string& what) {
  // Nine characters at most means 999999999 at most, which fits an int, so std::stoi can't throw
  // once the characters have been checked.
  if (s.empty() || s.size() > 9) Fail(line, "bad " + what + " '" + s + "'");
  size_t start = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  if (start == s.size()) Fail(line, "bad " + what + " '" + s + "'");
  for (size_t i = start; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') Fail(line, "bad " + what + " '" + s + "'");
  const int v = std::stoi(s);
  if (v < lo || v > hi) Fail(line, what + " " + s + " outside " + std::to_string(lo) + ".." + std::to_string(hi));
  return v;
}

// Lower case gives -1, so ParseStep refuses A0f as an effect and accepts A0F.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "C-4", "C#4": XM note value 1..96.
int ParseNote(const std::string& s, int line) {
  // Two characters per semitone, so semitone n starts at 2n. C-4 gives 1 + 0 + 48 = 49 and B-7
  // gives 1 + 11 + 84 = 96. Spellings missing from the table, flats among them, drop through to
  // Fail.
  static const char* names = "C-C#D-D#E-F-F#G-G#A-A#B-";
  if (s.size() == 3 && s[2] >= '0' && s[2] <= '7') {
    for (int n = 0; n < 12; ++n)
      if (s[0] == names[2 * n] && s[1] == names[2 * n + 1]) return 1 + n + 12 * (s[2] - '0');
  }
  Fail(line, "bad note '" + s + "' (write C-4, C#4 ... B-7)");
}

// Song-flow effects (jump, break) would hide the loop from the order list, so they are not offered.
bool IsAllowedEffect(char c) {
  // F is absent along with B and D, so a row can't change speed or tempo; those come from the
  // song's own settings.
  const std::string allowed = "0123456789ACEGHPRT";
  return allowed.find(c) != std::string::npos;
}

// Walks the lines once from top to bottom. Lines is a reference, so the vector must outlive the
// compiler. Pos isn't rewound, so a second Parse would read nothing more and return the same song.
class TCompiler {
 public:
  explicit TCompiler(const std::vector<TLine>& lines) : Lines(lines) {}

  TSong Parse() {
    while (Pos < Lines.size()) {
      // Pos moves past the header before the dispatch, so ParseTrack and ParsePattern begin at
      // their first body line and leave Pos just behind their "end".
      const TLine& line = Lines[Pos++];
      const std::string& key = line.Words[0];
      // A rows line affects only the patterns below it, because each pattern copies the value when
      // it is parsed. The other single settings are read after parsing, so the last one written
      // wins wherever it stands. Repeated order lines add up to one list.
      if (key == "title") Song.Title = Arg(line, 1);
      else if (key == "channels") Song.Channels = ParseInt(Arg(line, 1), 2, 32, line.Number, "channel count");
      else if (key == "tempo") Song.Tempo = ParseInt(Arg(line, 1), 32, 255, line.Number, "tempo");
      else if (key == "speed") Song.Speed = ParseInt(Arg(line, 1), 1, 31, line.Number, "speed");
      else if (key == "rows") Song.Rows = ParseInt(Arg(line, 1), 1, 256, line.Number, "rows");
      else if (key == "restart") Song.Restart = ParseInt(Arg(line, 1), 0, 255, line.Number, "restart position");
      else if (key == "instrument") ParseInstrument(line);
      else if (key == "track") ParseTrack(line);
      else if (key == "pattern") ParsePattern(line);
      else if (key == "order") Song.Order.insert(Song.Order.end(), line.Words.begin() + 1, line.Words.end());
      else Fail(line.Number, "unknown keyword '" + key + "'");
    }
    return Song;
  }

 private:
  const std::string& Arg(const TLine& line, size_t i) {
    if (i >= line.Words.size()) Fail(line.Number, "'" + line.Words[0] + "' needs more values");
    return line.Words[i];
  }

  int FindInstrument(const std::string& name, int line) {
    for (size_t i = 0; i < Song.Instruments.size(); ++i)
      if (Song.Instruments[i].Name == name) return static_cast<int>(i);
    Fail(line, "unknown instrument '" + name + "'");
  }

  void ParseInstrument(const TLine& line) {
    TInstrumentDef ins;
    ins.Name = Arg(line, 1);
    ins.Preset = Arg(line, 2);
    for (const auto& existing : Song.Instruments)
      if (existing.Name == ins.Name) Fail(line.Number, "instrument '" + ins.Name + "' defined twice");
    // Refusing an unknown preset here ties the message to the instrument's own line and lets
    // BuildModule ignore the result of SynthesiseInstrument.
    const auto presets = InstrumentPresets();
    if (std::find(presets.begin(), presets.end(), ins.Preset) == presets.end())
      Fail(line.Number, "unknown instrument preset '" + ins.Preset + "'");
    for (size_t i = 3; i < line.Words.size(); ++i) {
      const std::string& word = line.Words[i];
      const size_t eq = word.find('=');
      if (eq == std::string::npos) Fail(line.Number, "expected key=value, got '" + word + "'");
      const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
      if (key == "volume") ins.Volume = ParseInt(value, 0, 64, line.Number, "volume");
      else if (key == "pan") ins.Pan = ParseInt(value, 0, 255, line.Number, "pan");
      else if (key == "fadeout") ins.Fadeout = ParseInt(value, 0, 4095, line.Number, "fadeout");
      else if (key == "sustain") ins.Envelope.Sustain = ParseInt(value, 0, 11, line.Number, "sustain point");
      else if (key == "env") ParseEnvelope(value, line.Number, ins.Envelope);
      else if (key == "vibrato") ParseVibrato(value, line.Number, ins);
      else Fail(line.Number, "unknown instrument setting '" + key + "'");
    }
    // Checked after the loop because sustain= may be written before env=. With env=0:64,20:0 the
    // points are 0 and 1, so sustain=2 fails.
    if (ins.Envelope.Sustain >= static_cast<int>(ins.Envelope.Points.size()))
      Fail(line.Number, "sustain point outside the envelope");
    Song.Instruments.push_back(ins);
  }

  // Empty parts are kept, so "a,,b" gives three and an empty string gives one. Callers may
  // therefore read the first part without checking, and a doubled or trailing separator shows up
  // as an empty part.
  static std::vector<std::string> SplitOn(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : s) {
      if (c == sep) {
        parts.push_back(part);
        part.clear();
      } else {
        part += c;
      }
    }
    parts.push_back(part);
    return parts;
  }

  void ParseEnvelope(const std::string& value, int line, TXmEnvelope& env) {
    // Starting at -1 lets the first point sit on tick 0 while the same test still refuses equal or
    // falling ticks after it.
    int lastTick = -1;
    for (const auto& point : SplitOn(value, ',')) {
      const auto xy = SplitOn(point, ':');
      if (xy.size() != 2) Fail(line, "envelope points are tick:value, got '" + point + "'");
      const int tick = ParseInt(xy[0], 0, 65535, line, "envelope tick");
      const int level = ParseInt(xy[1], 0, 64, line, "envelope value");
      if (tick <= lastTick) Fail(line, "envelope ticks must rise");
      lastTick = tick;
      env.Points.emplace_back(static_cast<uint16_t>(tick), static_cast<uint16_t>(level));
    }
    if (env.Points.size() > 12) Fail(line, "an envelope holds at most 12 points");
    if (env.Points.front().first != 0) Fail(line, "an envelope starts at tick 0");
  }

  void ParseVibrato(const std::string& value, int line, TInstrumentDef& ins) {
    const auto parts = SplitOn(value, ',');
    if (parts.size() != 4) Fail(line, "vibrato is type,sweep,depth,rate");
    ins.Vibrato[0] = ParseInt(parts[0], 0, 3, line, "vibrato type");
    ins.Vibrato[1] = ParseInt(parts[1], 0, 255, line, "vibrato sweep");
    ins.Vibrato[2] = ParseInt(parts[2], 0, 15, line, "vibrato depth");
    ins.Vibrato[3] = ParseInt(parts[3], 0, 63, line, "vibrato rate");
  }

  // The part before the first slash is the note, == for key-off or a dot for none; attachments
  // follow in free order. C-4/v32/A0F gives note 49, volume 32, effect 10 and parameter 0 * 16 +
  // 15 = 15. The lower-case v and i can't clash with effects, which begin with a digit or a
  // capital.
  TStep ParseStep(const std::string& token, int line) {
    TStep step;
    const auto parts = SplitOn(token, '/');
    const std::string& head = parts[0];
    if (head == "==") step.Note = kXmKeyOff;
    else if (head != ".") step.Note = ParseNote(head, line);
    for (size_t i = 1; i < parts.size(); ++i) {
      const std::string& p = parts[i];
      if (p.size() >= 2 && p[0] == 'v') step.Volume = ParseInt(p.substr(1), 0, 64, line, "volume");
      else if (p.size() >= 2 && p[0] == 'i') step.Instrument = FindInstrument(p.substr(1), line);
      else if (p.size() == 3 && IsAllowedEffect(p[0]) && HexDigit(p[1]) >= 0 && HexDigit(p[2]) >= 0) {
        // XM numbers its effects past F in the same sequence, so G becomes 16 and T becomes 29.
        step.Effect = p[0] <= '9' ? p[0] - '0' : p[0] - 'A' + 10;
        step.Param = HexDigit(p[1]) * 16 + HexDigit(p[2]);
      } else {
        Fail(line, "bad row attachment '" + p + "' in '" + token + "' (vNN, iNAME or an effect like A0F)");
      }
    }
    return step;
  }

  // Row tokens with [ ... ]xN repeats, possibly nested, until "end".
  void ParseTrack(const TLine& header) {
    const std::string name = Arg(header, 1);
    if (Song.Tracks.count(name)) Fail(header.Number, "track '" + name + "' defined twice");
    TTrackDef track;
    track.Instrument = FindInstrument(Arg(header, 2), header.Number);
    // The bottom list is the track itself and each open bracket adds one above it. Closing a
    // bracket appends its list, repeated, to the one below: [ C-4 [ . ]x3 ]x2 builds 4 steps, then
    // 8. openedAt has one entry per open bracket, so it is one shorter than the stack.
    std::vector<std::vector<TStep>> stack(1);
    std::vector<int> openedAt;
    while (true) {
      if (Pos >= Lines.size()) Fail(header.Number, "track '" + name + "' has no 'end'");
      const TLine& line = Lines[Pos++];
      if (line.Words[0] == "end") break;
      for (const auto& word : line.Words) {
        if (word == "[") {
          stack.emplace_back();
          openedAt.push_back(line.Number);
        } else if (word.size() >= 3 && word[0] == ']' && word[1] == 'x') {
          if (stack.size() < 2) Fail(line.Number, "']' without '['");
          const int times = ParseInt(word.substr(2), 1, 256, line.Number, "repeat count");
          // Must be a copy, since pop_back destroys the list before it is appended to the one
          // below.
          const auto body = stack.back();
          stack.pop_back();
          openedAt.pop_back();
          for (int t = 0; t < times; ++t) stack.back().insert(stack.back().end(), body.begin(), body.end());
        } else {
          stack.back().push_back(ParseStep(word, line.Number));
        }
      }
    }
    if (stack.size() != 1) Fail(openedAt.back(), "'[' without ']xN'");
    track.Steps = stack.back();
    if (track.Steps.empty()) Fail(header.Number, "track '" + name + "' is empty");
    Song.Tracks[name] = track;
  }

  void ParsePattern(const TLine& header) {
    TPatternDef pattern;
    pattern.Name = Arg(header, 1);
    pattern.Rows = Song.Rows;
    for (const auto& p : Song.Patterns)
      if (p.Name == pattern.Name) Fail(header.Number, "pattern '" + pattern.Name + "' defined twice");
    for (size_t i = 2; i < header.Words.size(); ++i) {
      const std::string& word = header.Words[i];
      if (word.rfind("rows=", 0) != 0) Fail(header.Number, "unknown pattern setting '" + word + "'");
      pattern.Rows = ParseInt(word.substr(5), 1, 256, header.Number, "rows");
    }
    while (true) {
      if (Pos >= Lines.size()) Fail(header.Number, "pattern '" + pattern.Name + "' has no 'end'");
      const TLine& line = Lines[Pos++];
      if (line.Words[0] == "end") break;
      TPlacement place;
      // The source counts channels from 1, the cells from 0. The limit here is the fixed 32; the
      // song's own channel count is tested in BuildModule, because a channels line may still
      // follow.
      place.Channel = ParseInt(line.Words[0], 1, 32, line.Number, "channel") - 1;
      place.Track = Arg(line, 1);
      const auto track = Song.Tracks.find(place.Track);
      if (track == Song.Tracks.end()) Fail(line.Number, "unknown track '" + place.Track + "'");
      // A longer track would lose its last steps. A shorter one is fine, as BuildModule loops it
      // until the pattern's rows are filled.
      if (static_cast<int>(track->second.Steps.size()) > pattern.Rows)
        Fail(line.Number, "track '" + place.Track + "' is longer than the pattern");
      for (size_t i = 2; i < line.Words.size(); ++i) {
        const std::string& m = line.Words[i];
        if (m[0] == '+' || m[0] == '-') place.Transpose = ParseInt(m, -48, 48, line.Number, "transpose");
        else if (m[0] == '>') place.Delay = ParseInt(m.substr(1), 0, 255, line.Number, "delay");
        else if (m[0] == '*') place.Scale = ParseScale(m.substr(1), line.Number);
        else if (m[0] == '@') place.Instrument = FindInstrument(m.substr(1), line.Number);
        else if (m.rfind("pan=", 0) == 0) place.Pan = ParseInt(m.substr(4), 0, 255, line.Number, "pan");
        else Fail(line.Number, "unknown placement modifier '" + m + "'");
      }
      for (const auto& other : pattern.Placements)
        if (other.Channel == place.Channel) Fail(line.Number, "channel used twice in one pattern");
      pattern.Placements.push_back(place);
    }
    Song.Patterns.push_back(pattern);
  }

  static double ParseScale(const std::string& s, int line) {
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // An empty string needs its own test because strtod leaves end on the terminator and returns
    // 0. Writing the range as a negated "inside" test also refuses NaN, which fails both
    // comparisons.
    if (s.empty() || *end != '\0' || !(v >= 0.0 && v <= 4.0)) Fail(line, "bad volume scale '" + s + "'");
    return v;
  }

  const std::vector<TLine>& Lines;
  size_t Pos = 0;
  TSong Song;
};

TXmInstrument BuildInstrument(const TInstrumentDef& def, const TSynthSample& sample) {
  TXmInstrument ins;
  ins.Name = def.Name;
  ins.Data.reserve(sample.Data.size());
  for (double s : sample.Data) ins.Data.push_back(static_cast<int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0)));
  ins.LoopStart = static_cast<uint32_t>(sample.LoopStart);
  ins.LoopLength = static_cast<uint32_t>(sample.LoopLength);
  // With the linear table C-4 plays at 8363 Hz; shift so that BaseNote plays at the sample's own rate.
  const double shift = 12.0 * std::log2(sample.Rate / 8363.0) + 48.0 - sample.BaseNote;
  // The whole semitones go to RelativeNote and the rest to Finetune in 1/128 semitone. At a rate
  // of 8363 and a BaseNote of 57.5 the shift is -9.5, which rounds to -10 and leaves 0.5, a
  // finetune of 64.
  const double relative = std::round(shift);
  ins.RelativeNote = static_cast<int8_t>(relative);
  ins.Finetune = static_cast<int8_t>(std::clamp(std::lround((shift - relative) * 128.0), -128L, 127L));
  ins.Volume = static_cast<uint8_t>(def.Volume);
  ins.Panning = static_cast<uint8_t>(def.Pan);
  ins.VolumeEnvelope = def.Envelope;
  ins.Fadeout = static_cast<uint16_t>(def.Fadeout);
  ins.VibratoType = static_cast<uint8_t>(def.Vibrato[0]);
  ins.VibratoSweep = static_cast<uint8_t>(def.Vibrato[1]);
  ins.VibratoDepth = static_cast<uint8_t>(def.Vibrato[2]);
  ins.VibratoRate = static_cast<uint8_t>(def.Vibrato[3]);
  return ins;
}

TXmCell BuildCell(const TStep& step, const TPlacement& place, int trackInstrument, const TSong& song, int line) {
  TXmCell cell;
  // The most specific choice wins: the step's instrument, then the placement's, then the track's.
  const int instrument = step.Instrument >= 0 ? step.Instrument : place.Instrument >= 0 ? place.Instrument : trackInstrument;
  if (step.Note == kXmKeyOff) {
    cell.Note = kXmKeyOff;
  } else if (step.Note) {
    const int note = step.Note + place.Transpose;
    if (note < 1 || note > 96) Fail(line, "track '" + place.Track + "' transposed out of range");
    cell.Note = static_cast<uint8_t>(note);
    cell.Instrument = static_cast<uint8_t>(instrument + 1);
  }
  int volume = step.Volume;
  // A struck note without a volume would play at its instrument's default and escape the scale, so
  // that default is written out explicitly. At scale 1.0 the column can stay empty.
  if (volume < 0 && place.Scale != 1.0 && step.Note && step.Note != kXmKeyOff) volume = song.Instruments[instrument].Volume;
  // XM stores a set-volume command as 0x10 plus the volume. Volume 64 at scale 0.5 gives 0x10 + 32
  // = 0x30; scales above 1 stop at 64, which is 0x50.
  if (volume >= 0) cell.Volume = static_cast<uint8_t>(0x10 + std::clamp<long>(std::lround(volume * place.Scale), 0, 64));
  // A cell has one effect slot, and the step's own effect takes it ahead of the placement's
  // panning.
  if (step.Effect >= 0) {
    cell.Effect = static_cast<uint8_t>(step.Effect);
    cell.Param = static_cast<uint8_t>(step.Param);
  } else if (place.Pan >= 0 && cell.Note && cell.Note != kXmKeyOff) {
    // A struck note takes its instrument's panning, so the placement's is set again on each.
    cell.Effect = kXmSetPanning;
    cell.Param = static_cast<uint8_t>(place.Pan);
  }
  return cell;
}

// The song model keeps no line numbers, so errors found from here on are reported at the last line
// of the source.
TXmModule BuildModule(const TSong& song, int lastLine) {
  TXmModule m;
  m.Name = song.Title;
  m.Channels = song.Channels;
  m.Speed = song.Speed;
  m.Bpm = song.Tempo;
  m.Restart = song.Restart;

  std::map<std::string, TSynthSample> synthesised;
  for (const auto& def : song.Instruments) {
    // Instruments that share a preset share one synthesised sample and differ only in the settings
    // that BuildInstrument adds.
    if (!synthesised.count(def.Preset)) SynthesiseInstrument(def.Preset, synthesised[def.Preset]);
    m.Instruments.push_back(BuildInstrument(def, synthesised[def.Preset]));
  }

  std::map<std::string, uint8_t> patternIndex;
  for (const auto& def : song.Patterns) {
    TXmPattern p;
    p.Rows = def.Rows;
    p.Cells.assign(static_cast<size_t>(def.Rows * song.Channels), TXmCell{});
    for (const auto& place : def.Placements) {
      if (place.Channel >= song.Channels) Fail(lastLine, "pattern '" + def.Name + "' uses a channel beyond 'channels'");
      const TTrackDef& track = song.Tracks.at(place.Track);
      const int length = static_cast<int>(track.Steps.size());
      for (int row = 0; row < def.Rows; ++row) {
        // Delay rotates the looping track instead of leaving silence in front. With 16 steps and a
        // delay of 3, row 3 plays step 0 and row 0 plays step 13. The added length is needed
        // because % keeps the sign: -3 % 16 is -3.
        const int index = (((row - place.Delay) % length) + length) % length;
        p.Cells[static_cast<size_t>(row * song.Channels + place.Channel)] =
            BuildCell(track.Steps[static_cast<size_t>(index)], place, track.Instrument, song, lastLine);
      }
    }
    // Taken before the push, so it is the index the pattern is about to get. It fits 8 bits
    // because CompileMusicText has refused more than 256 patterns.
    patternIndex[def.Name] = static_cast<uint8_t>(m.Patterns.size());
    m.Patterns.push_back(std::move(p));
  }
  for (const auto& name : song.Order) {
    const auto it = patternIndex.find(name);
    if (it == patternIndex.end()) Fail(lastLine, "order names unknown pattern '" + name + "'");
    m.Order.push_back(it->second);
  }
  return m;
}

}  // namespace

// error is written only on failure. A parse or build error leaves out untouched, but a module that
// ValidateXm refuses has already been stored there, so callers should use out only after true.
// Exceptions other than TCompileError pass through.
bool CompileMusicText(const std::string& text, const std::string& sourceName, TXmModule& out, std::string& error) {
  try {
    const auto lines = SplitLines(text);
    if (lines.empty()) Fail(1, "empty module source");
    TCompiler compiler(lines);
    const TSong song = compiler.Parse();
    if (song.Instruments.empty() || song.Patterns.empty() || song.Order.empty())
      Fail(lines.back().Number, "a module needs instruments, patterns and an order");
    if (song.Patterns.size() > 256 || song.Order.size() > 256) Fail(lines.back().Number, "too many patterns or orders");
    out = BuildModule(song, lines.back().Number);
    const std::string problem = ValidateXm(out);
    if (!problem.empty()) Fail(lines.back().Number, problem);
    return true;
  } catch (const TCompileError& e) {
    error = sourceName + ":" + std::to_string(e.Line) + ": " + e.Message;
    return false;
  }
}

}  // namespace assets::audio
