/*
 * Plays wave effects and tracker modules by adding sources to the audio device's mixer, which
 * pulls float stereo from them through MixInto. Playing an effect picks an audio path and adds a
 * voice to that path's output; a module is decoded by a worker thread into one half of a ring
 * while the mixer plays the other. The mixer's mutex guards voices, gains, ring and cursor, the
 * buffer's Control mutex guards the worker's flags, and Lock_ guards the module player. The mixer
 * may take Control while holding its own mutex, so code here must not lock them the other way
 * round. Paths have to be created before a sound is played on them.
 */
#include "engine/OrlixSound3D.h"

#include <SDL.h>
#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/OrlixDataFile.h"
#include "platform/Platform.h"

namespace orlix {

namespace {

// A path counts as taken for this long after a start, even if the voice is already over.
constexpr int kBusyMilliseconds = 250;
// Upper limit for Play's wait on a null device, so a stuck worker cannot hang it for ever.
constexpr int kNullDeviceWaitMs = 10000;
constexpr int kFeedBytes = 4096;  // source bytes handed to a converter at a time
// Voices a path keeps at once; the oldest gives way. Bounds memory where nothing drains the
// mixer (the null device of a headless run).
constexpr std::size_t kMaxVoicesPerPath = 64;

std::string ModuleError(const std::string& fileName) {
  return "Error loading music: " + fileName + " is missing or not a module";
}

// Hundredths of a decibel to a linear factor: 0 gives 1, -600 about 0.5 and -10000 gives 0.00001,
// which is very quiet but not zero.
float GainFromHundredthsDb(int hundredths) { return float(std::pow(10.0, hundredths / 2000.0)); }

// Adds src times gain into out.
void AddScaled(float* out, const float* src, int samples, float gain) {
  for (int i = 0; i < samples; ++i) out[i] += src[i] * gain;
}

}  // namespace

// A decoded wave in its own format; voices convert it to the device's as they play.
struct TSoundData {
  SDL_AudioFormat Format = AUDIO_S16SYS;
  int Channels = 1;
  int Rate = 22050;
  int FrameBytes = 2;
  std::vector<Uint8> Bytes;
};

// ---- Voices and paths in the mixer ---------------------------------------------------------

// One sounding instance of a wave: a position in its data and a converter to the device.
struct TVoice {
  // Only compared, to find a sound's voices; the samples are reached through Data, which keeps
  // them alive by itself.
  const TSoundListItem* Sound = nullptr;
  std::shared_ptr<const TSoundData> Data;
  SDL_AudioStream* Stream = nullptr;
  std::size_t Position = 0;  // bytes of Data handed to Stream
  bool Endless = false;
  // Passes after the first one: 2 plays the wave three times.
  std::uint32_t RepeatsLeft = 0;
  bool Flushed = false;  // every byte is in the converter

  TVoice() = default;
  // The destructor frees Stream, so a copied voice would free it twice.
  TVoice(const TVoice&) = delete;
  TVoice& operator=(const TVoice&) = delete;
  ~TVoice() {
    if (Stream) SDL_FreeAudioStream(Stream);
  }

  // Feeds the converter until it holds `bytes` of output or the wave is over.
  void Feed(int bytes) {
    const std::size_t size = Data->Bytes.size();
    while (!Flushed && SDL_AudioStreamAvailable(Stream) < bytes) {
      // At the end of the data the wave starts over or the converter is flushed. The size test
      // matters for an empty endless wave, which would otherwise circle here without adding a
      // byte.
      if (Position >= size) {
        if (size > 0 && (Endless || RepeatsLeft > 0)) {
          if (!Endless) --RepeatsLeft;
          Position = 0;
          continue;
        }
        // A resampling converter can hold back its last samples until it is told that no more
        // input comes.
        SDL_AudioStreamFlush(Stream);
        Flushed = true;
        break;
      }
      // Rounds the chunk down to whole frames, so a sample is not split: with 6-byte frames, 4096
      // / 6 * 6 = 4092 bytes.
      std::size_t chunk = std::min<std::size_t>(size - Position, kFeedBytes / Data->FrameBytes * Data->FrameBytes);
      SDL_AudioStreamPut(Stream, Data->Bytes.data() + Position, int(chunk));
      Position += chunk;
    }
  }
  // Both tests are needed: an empty converter may just be waiting for data, and a flushed one may
  // still hold sound.
  bool Finished() const { return Flushed && SDL_AudioStreamAvailable(Stream) == 0; }
};

// The frequency is passed off as the wave's own rate, which changes pitch and length together: a
// 22050 Hz wave played at 44100 sounds an octave higher and lasts half as long. The caller owns
// the stream; null means SDL could not make it.
SDL_AudioStream* NewVoiceStream(const TSoundData& data, int frequency, int deviceRate) {
  const int rate = frequency > 0 ? frequency : data.Rate;
  return SDL_NewAudioStream(data.Format, Uint8(data.Channels), rate, AUDIO_F32SYS, 2, deviceRate);
}

// The mixer's side of an audio path: its voices, gain and rate. Touched only with the
// mixer locked.
class TPathOutput final : public IAudioSource {
 public:
  explicit TPathOutput(bool mono) : Mono_(mono) {}

  float Gain = 1.0f;
  int Frequency = 0;  // 0 = each wave's own rate
  std::vector<std::unique_ptr<TVoice>> Voices;

  // Sums the voices into a buffer of its own first, so that the mono fold and the gain apply to
  // the path as a whole and not to what other sources already put into out.
  void MixInto(float* out, int frames, int) override {
    const int samples = 2 * frames;
    Sum_.assign(std::size_t(samples), 0.0f);
    Voice_.resize(std::size_t(samples));
    for (auto& voice : Voices) {
      voice->Feed(samples * int(sizeof(float)));
      // Near a wave's end this can return less than asked; the rest of the block simply stays
      // silent for that voice.
      int got = SDL_AudioStreamGet(voice->Stream, Voice_.data(), samples * int(sizeof(float)));
      if (got > 0) AddScaled(Sum_.data(), Voice_.data(), got / int(sizeof(float)), 1.0f);
    }
    // Runs after the read, so a voice goes once its last samples have been taken.
    std::erase_if(Voices, [](const auto& voice) { return voice->Finished(); });
    // Both sides get the average of left and right, so 0.8 and 0.2 become 0.5 and 0.5. The sum is
    // worked out before either side is overwritten.
    if (Mono_)
      for (int i = 0; i < samples; i += 2) Sum_[std::size_t(i)] = Sum_[std::size_t(i) + 1] =
          0.5f * (Sum_[std::size_t(i)] + Sum_[std::size_t(i) + 1]);
    AddScaled(out, Sum_.data(), samples, Gain);
  }

  // New converters at the new rate; what the old ones still held is dropped.
  bool Retune(int frequency, int deviceRate) {
    for (auto& voice : Voices) {
      SDL_AudioStream* stream = NewVoiceStream(*voice->Data, frequency, deviceRate);
      if (!stream) return false;
      SDL_FreeAudioStream(voice->Stream);
      voice->Stream = stream;
      // Position stays, so the wave goes on from the data already handed over. A voice that was at
      // its end gets flushed again by the next Feed and is then removed.
      voice->Flushed = false;
    }
    Frequency = frequency;
    return true;
  }

  bool Sounding(const TSoundListItem* sound) const {
    return std::any_of(Voices.begin(), Voices.end(), [&](const auto& v) { return v->Sound == sound; });
  }
  void Silence(const TSoundListItem* sound) {
    std::erase_if(Voices, [&](const auto& v) { return v->Sound == sound; });
  }

 private:
  bool Mono_;
  std::vector<float> Sum_, Voice_;
};

// ---- Audio paths ---------------------------------------------------------------------------

TAudioPathListItem::TAudioPathListItem(TOrlixSound3D& owner) : Owner_(owner) {}

// The mixer has to let go of the output first; then the sounds that last played here drop their
// pointers to this path.
TAudioPathListItem::~TAudioPathListItem() {
  if (Output_) Owner_.Device().Mixer().Remove(Output_.get());
  for (int i = 0; i < Owner_.SoundList.Count(); ++i)
    if (Owner_.SoundList[i].CurrentPath_ == this) Owner_.SoundList[i].CurrentPath_ = nullptr;
}

// Calling it again replaces the output and so cuts off what was sounding, while volume and
// frequency carry over.
void TAudioPathListItem::CreateAudioPath() {
  if (Output_) Owner_.Device().Mixer().Remove(Output_.get());
  Output_ = std::make_shared<TPathOutput>(AudioPathType != aptStereo);
  // Gain and rate are set before Add, because from then on the mixing side may read them.
  Output_->Gain = GainFromHundredthsDb(Volume_);
  Output_->Frequency = Frequency_;
  Owner_.Device().Mixer().Add(Output_);
}

void TAudioPathListItem::SetVolume(int hundredthsDb) {
  if (!Output_) throw std::runtime_error("Error setting volume");
  // The range is -100 dB to 0, so a path can make its sounds quieter but not louder. The new gain
  // applies to voices already playing on it as well.
  Volume_ = std::clamp(hundredthsDb, -10000, 0);
  std::lock_guard<std::mutex> lock(Owner_.Device().Mixer().Mutex());
  Output_->Gain = GainFromHundredthsDb(Volume_);
}

void TAudioPathListItem::SetFrequency(int hertz) {
  if (!Output_ || hertz < 0) throw std::runtime_error("Error setting frequency");
  TAudioMixer& mixer = Owner_.Device().Mixer();
  std::lock_guard<std::mutex> lock(mixer.Mutex());
  // Frequency_ changes only after this succeeds; 0 is allowed and returns the waves to their own
  // rates.
  if (!Output_->Retune(hertz, mixer.Rate())) throw std::runtime_error("Error setting frequency");
  Frequency_ = hertz;
}

// The position is stored for the path; MixInto does not read it.
void TAudioPathListItem::SetPosition(float x, float y, float z) {
  if (!Output_) throw std::runtime_error("Error setting sound position");
  PositionX_ = x;
  PositionY_ = y;
  PositionZ_ = z;
}

void TAudioPathListItem::SetListenerPosition(float, float, float) {
  if (!Output_) throw std::runtime_error("Error setting listener position");
}

// A path is busy while the last sound started on it is still loaded, has not since been played on
// another path, and either began under 250 ms ago or still has a voice here. The unsigned
// difference stays right when the millisecond clock wraps. IsPlayingOn locks the mixer, so do not
// call this with that lock held.
bool TAudioPathListItem::Busy() {
  TSoundListItem* sound = CurrentSound_;
  bool busy = sound && sound->Loaded_ && sound->Data_ && sound->CurrentPath_ == this &&
              (Owner_.Milliseconds() - StartTime_ < std::uint32_t(kBusyMilliseconds) || sound->IsPlayingOn(*this));
  if (!busy) CurrentSound_ = nullptr;
  return busy;
}

int TAudioPathListItem::VoiceCount() const {
  if (!Output_) return 0;
  std::lock_guard<std::mutex> lock(Owner_.Device().Mixer().Mutex());
  return int(Output_->Voices.size());
}

// Takes turns among pooled paths of one type, starting after the one handed out last: with 4 paths
// and the counter at 2 the order is 3, 0, 1, 2. If all that match are busy, the last one seen is
// shared and the counter stays. Null means that no pooled path has this type.
TAudioPathListItem* TAudioPathListCollection::ChoosePooled(TAudioPathType type) {
  const int n = Count();
  int& counter = Counters_[type];
  TAudioPathListItem* last = nullptr;
  for (int k = 1; k <= n; ++k) {
    const int index = (counter + k) % n;
    TAudioPathListItem& path = (*this)[index];
    if (!path.Pool || path.AudioPathType != type) continue;
    last = &path;
    if (!path.Busy()) {
      counter = index;
      return &path;
    }
  }
  return last;
}

// ---- Sound effects -------------------------------------------------------------------------

TSoundListItem::TSoundListItem(TOrlixSound3D& owner) : Owner_(owner) {}

// Paths must forget the sound even if it is not loaded, because Stop returns early in that case.
TSoundListItem::~TSoundListItem() {
  for (int i = 0; i < Owner_.AudioPathList.Count(); ++i)
    if (Owner_.AudioPathList[i].CurrentSound_ == this) Owner_.AudioPathList[i].CurrentSound_ = nullptr;
  Unload();
}

// Data_ and Loaded_ are set at the very end, so a load that throws leaves the item as it was.
void TSoundListItem::Load() {
  const std::string path = Owner_.ResolvePath(FileName);
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  SDL_AudioSpec wave{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The 1 makes SDL close the file, whether or not the wave could be read.
  if (!file || !SDL_LoadWAV_RW(file, 1, &wave, &buffer, &length))
    throw std::runtime_error("Error loading sound: " + FileName);
  auto data = std::make_shared<TSoundData>();
  data->Format = wave.format;
  data->Channels = wave.channels;
  data->Rate = wave.freq;
  data->FrameBytes = int(SDL_AUDIO_BITSIZE(wave.format) / 8) * wave.channels;
  // Cuts an incomplete last frame: with 4-byte frames, 4099 bytes become 4096. The max keeps a
  // frame size of 0 from dividing by zero before it is rejected below.
  const Uint32 whole = length - length % Uint32(std::max(data->FrameBytes, 1));
  data->Bytes.assign(buffer, buffer + whole);
  SDL_FreeWAV(buffer);
  if (data->FrameBytes <= 0 || data->Rate <= 0) throw std::runtime_error("Error loading sound: " + FileName);
  Data_ = std::move(data);
  Loaded_ = true;
}

TAudioPathListItem* TSoundListItem::ChoosePath() {
  TAudioPathListCollection& paths = Owner_.AudioPathList;
  switch (AudioPathPool) {
    case appUseIndex:
      // A path picked by index is used as it is, busy or not and pooled or not; an index out of
      // range gives null.
      return AudioPathIndex >= 0 && AudioPathIndex < paths.Count() ? &paths[AudioPathIndex] : nullptr;
    case app3D: return paths.ChoosePooled(apt3D);
    case appMono: return paths.ChoosePooled(aptMono);
    case appStereo: return paths.ChoosePooled(aptStereo);
  }
  return nullptr;
}

// Loads the wave at first use and adds a voice without stopping earlier ones, so a sound can
// overlap itself. With no suitable path it plays nothing and returns null.
TAudioPathListItem* TSoundListItem::Play() {
  if (!Loaded_) Load();
  TAudioPathListItem* path = ChoosePath();
  if (path) {
    // Maps 0..100 to -10000..0 in equal steps of 1 dB: 100 is full volume and 80 is -20 dB. This
    // also proves that the path has been created, since SetVolume throws otherwise, so Output_ can
    // be used below.
    path->SetVolume(std::clamp(Volume, 0, 100) * 100 - 10000);
    const int frequency = std::max(Frequency, 0);
    // Called on a real change only, because retuning throws away what the converters of the path's
    // other voices still hold.
    if (frequency != path->Frequency()) path->SetFrequency(frequency);
    path->SetPosition(SoundPositionX, SoundPositionY, SoundPositionZ);

    TAudioMixer& mixer = Owner_.Device().Mixer();
    // The voice is built before the lock is taken, so the mixer waits only while it is put into
    // the list.
    auto voice = std::make_unique<TVoice>();
    voice->Sound = this;
    voice->Data = Data_;
    voice->Endless = Loop;
    voice->RepeatsLeft = RepeatCount;
    voice->Stream = NewVoiceStream(*Data_, path->Frequency(), mixer.Rate());
    if (!voice->Stream) throw std::runtime_error("Error playing sound");
    {
      std::lock_guard<std::mutex> lock(mixer.Mutex());
      auto& voices = path->Output_->Voices;
      if (voices.size() >= kMaxVoicesPerPath) voices.erase(voices.begin());
      voices.push_back(std::move(voice));
    }
    path->CurrentSound_ = this;
    path->StartTime_ = Owner_.Milliseconds();
  }
  CurrentPath_ = path;
  return path;
}

// Goes through all paths, not just CurrentPath_, because repeated plays may have left voices on
// several.
void TSoundListItem::Stop() {
  if (!Loaded_) return;
  TAudioPathListCollection& paths = Owner_.AudioPathList;
  {
    std::lock_guard<std::mutex> lock(Owner_.Device().Mixer().Mutex());
    for (int i = 0; i < paths.Count(); ++i)
      if (paths[i].Output_) paths[i].Output_->Silence(this);
  }
  for (int i = 0; i < paths.Count(); ++i)
    if (paths[i].CurrentSound_ == this) paths[i].CurrentSound_ = nullptr;
}

void TSoundListItem::Unload() {
  if (!Loaded_) return;
  Stop();
  Data_.reset();
  Loaded_ = false;
}

bool TSoundListItem::IsPlayingOn(const TAudioPathListItem& path) const {
  if (!path.Output_) return false;
  std::lock_guard<std::mutex> lock(Owner_.Device().Mixer().Mutex());
  return path.Output_->Sounding(this);
}

// ---- Module stream -------------------------------------------------------------------------

// The module's streaming buffer: a ring the mixer plays round and round, and the two
// notifications that tell the worker which half the play position has just left.
class TModBuffer final : public IAudioSource {
 public:
  explicit TModBuffer(int deviceRate)
      : Ring(TModListItem::kBufferBytes, 0),
        Stream(SDL_NewAudioStream(AUDIO_S16SYS, 2, TModListItem::kRate, AUDIO_F32SYS, 2, deviceRate)) {}
  ~TModBuffer() override {
    if (Stream) SDL_FreeAudioStream(Stream);
  }
  TModBuffer(const TModBuffer&) = delete;
  TModBuffer& operator=(const TModBuffer&) = delete;

  // With the mixer locked.
  std::vector<Uint8> Ring;
  // Counts what has gone into the converter, so it runs slightly ahead of what is heard.
  int Cursor = 0;  // play position in bytes
  bool Playing = false;
  SDL_AudioStream* Stream;

  // With Control locked.
  std::mutex Control;
  std::condition_variable Wake;
  bool Events[2] = {false, false};  // 0: wrapped to the start, 1: reached the second half
  bool Paused = true;
  bool Terminated = false;
  // Set while a half is being decoded, when its event is already cleared but its data is not yet
  // in the ring.
  bool Refilling = false;

  // The worker's own.
  std::vector<std::int16_t> Pcm = std::vector<std::int16_t>(TModListItem::kHalfBytes / 2);

  void MixInto(float* out, int frames, int) override {
    if (!Playing || !Stream) return;
    const int bytes = 2 * frames * int(sizeof(float));
    while (SDL_AudioStreamAvailable(Stream) < bytes) {
      // A chunk stops at the half or at the end, so Cursor lands exactly on these marks and the
      // equality tests below cannot miss one.
      const int boundary = Cursor < TModListItem::kHalfBytes ? TModListItem::kHalfBytes : TModListItem::kBufferBytes;
      const int chunk = std::min(boundary - Cursor, kFeedBytes);
      SDL_AudioStreamPut(Stream, Ring.data() + Cursor, chunk);
      Cursor += chunk;
      if (Cursor == TModListItem::kHalfBytes) Notify(1);
      if (Cursor == TModListItem::kBufferBytes) {
        Cursor = 0;
        Notify(0);
      }
    }
    Scratch_.resize(std::size_t(2 * frames));
    const int got = SDL_AudioStreamGet(Stream, Scratch_.data(), bytes);
    if (got > 0) AddScaled(out, Scratch_.data(), got / int(sizeof(float)), 1.0f);
  }

 private:
  // Runs inside MixInto with the mixer locked, and is the place where Control is taken second.
  void Notify(int event) {
    {
      std::lock_guard<std::mutex> lock(Control);
      Events[event] = true;
    }
    Wake.notify_all();
  }
  std::vector<float> Scratch_;
};

// ---- Modules -------------------------------------------------------------------------------

TModListItem::TModListItem(TOrlixSound3D& owner) : Owner_(owner) {}

// Unload joins the worker; destroying a thread that is still joinable would end the program.
TModListItem::~TModListItem() { Unload(); }

void TModListItem::Load() {
  if (Loaded_) return;
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(Owner_.ResolvePath(FileName), bytes, error)) throw std::runtime_error(ModuleError(FileName));
  // The module is opened in a local first, so a bad file throws with the item still unloaded.
  std::unique_ptr<openmpt::module> player;
  try {
    player = std::make_unique<openmpt::module>(bytes);
    // The library's dither draws from a random seed; without it a module sounds the same
    // sample for sample every time.
    player->ctl_set_integer("dither", 0);
  } catch (const std::exception&) {
    throw std::runtime_error(ModuleError(FileName));
  }
  {
    std::lock_guard<std::mutex> lock(Lock_);
    Player_ = std::move(player);
  }
  TAudioMixer& mixer = Owner_.Device().Mixer();
  Buffer_ = std::make_shared<TModBuffer>(mixer.Rate());
  mixer.Add(Buffer_);
  // The worker reads Buffer_ from its first step, so it may start only once the buffer exists.
  if (!Worker_.joinable()) Worker_ = std::thread(&TModListItem::WorkerBody, this);
  Loaded_ = true;
}

void TModListItem::Play() {
  if (!Loaded_) Load();
  {
    std::lock_guard<std::mutex> lock(Lock_);
    // For libopenmpt -1 repeats without end and 0 plays once. The player is not rewound, so after
    // Stop the music goes on from where decoding had got to.
    Player_->set_repeat_count(Loop ? -1 : 0);
  }
  TModBuffer& buffer = *Buffer_;
  int cursor = 0;
  {
    std::lock_guard<std::mutex> lock(Owner_.Device().Mixer().Mutex());
    // Clears the ring and the converter, so that music from before the stop is not heard again.
    std::fill(buffer.Ring.begin(), buffer.Ring.end(), Uint8(0));
    if (buffer.Stream) SDL_AudioStreamClear(buffer.Stream);
    buffer.Playing = true;
    cursor = buffer.Cursor;
  }
  {
    // The half the play position is not in is filled at once, so the music comes back
    // after at most one second of silence.
    std::lock_guard<std::mutex> lock(buffer.Control);
    buffer.Paused = false;
    // Event 0 fills the second half and event 1 the first, so a cursor in the first half raises
    // event 0.
    buffer.Events[0] = cursor < kHalfBytes;
    buffer.Events[1] = cursor >= kHalfBytes;
  }
  buffer.Wake.notify_all();
  // A null device mixes only when asked (headless runs, recordings): the refill lands before
  // Play returns, so what it mixes does not depend on the worker thread's timing.
  if (Owner_.Device().IsNull()) WaitForWorker(kNullDeviceWaitMs);
}

// The worker calls this too, when the module ends, so it must not wait for the worker. The two
// locks are taken one after the other and not nested.
void TModListItem::Stop() {
  if (!Buffer_) return;
  {
    std::lock_guard<std::mutex> lock(Owner_.Device().Mixer().Mutex());
    Buffer_->Playing = false;
  }
  {
    std::lock_guard<std::mutex> lock(Buffer_->Control);
    Buffer_->Paused = true;
  }
  Buffer_->Wake.notify_all();
}

// The worker uses Buffer_ all the time, so it has to be told to end and be joined before the
// buffer goes. For the same reason this must not run on the worker thread, which cannot join
// itself.
void TModListItem::Unload() {
  if (!Loaded_) return;
  Stop();
  {
    std::lock_guard<std::mutex> lock(Buffer_->Control);
    Buffer_->Terminated = true;
  }
  Buffer_->Wake.notify_all();
  if (Worker_.joinable()) Worker_.join();
  Owner_.Device().Mixer().Remove(Buffer_.get());
  Buffer_.reset();
  {
    std::lock_guard<std::mutex> lock(Lock_);
    Player_.reset();
  }
  Loaded_ = false;
}

bool TModListItem::Playing() const {
  if (!Buffer_) return false;
  std::lock_guard<std::mutex> lock(Owner_.Device().Mixer().Mutex());
  return Buffer_->Playing;
}

// Tells how far the module has been decoded, which is ahead of what is heard.
double TModListItem::PositionSeconds() {
  std::lock_guard<std::mutex> lock(Lock_);
  return Player_ ? Player_->get_position_seconds() : 0.0;
}

// True once the worker has nothing left to do: no half in progress, and either no event waiting or
// playback paused or ended. False means the time ran out first.
bool TModListItem::WaitForWorker(int timeoutMs) {
  if (!Buffer_) return true;
  TModBuffer& buffer = *Buffer_;
  std::unique_lock<std::mutex> lock(buffer.Control);
  return buffer.Wake.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    return !buffer.Refilling && (buffer.Paused || buffer.Terminated || (!buffer.Events[0] && !buffer.Events[1]));
  });
}

void TModListItem::WorkerBody() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(Buffer_->Control);
      if (Buffer_->Terminated) return;
    }
    Service();
  }
}

// Handles at most one event per call; a second one stays set for the next round. With nothing to
// do it returns after half a second, and WorkerBody calls it again.
void TModListItem::Service() {
  TModBuffer& buffer = *Buffer_;
  int event = -1;
  {
    std::unique_lock<std::mutex> lock(buffer.Control);
    buffer.Wake.wait_for(lock, std::chrono::milliseconds(500), [&] {
      return buffer.Terminated || (!buffer.Paused && (buffer.Events[0] || buffer.Events[1]));
    });
    if (buffer.Terminated || buffer.Paused) return;
    if (buffer.Events[0]) event = 0;
    else if (buffer.Events[1]) event = 1;
    if (event < 0) return;
    // Clearing the event and setting Refilling under one lock leaves no moment at which
    // WaitForWorker could take unfinished work for done.
    buffer.Events[event] = false;
    buffer.Refilling = true;
  }
  // Control is free here, because decoding takes time and Refill may call Stop, which locks it.
  Refill(event);
  {
    std::lock_guard<std::mutex> lock(buffer.Control);
    buffer.Refilling = false;
  }
  buffer.Wake.notify_all();
}

void TModListItem::Refill(int notification) {
  TModBuffer& buffer = *Buffer_;
  // Reaching the second half frees the first; wrapping to the start frees the second.
  const int offset = notification == 1 ? 0 : kHalfBytes;
  std::size_t frames = 0;
  {
    std::lock_guard<std::mutex> lock(Lock_);
    try {
      // A frame is two 16-bit samples, 4 bytes, so kHalfBytes / 4 frames fill one half. Decoding
      // goes to Pcm without the mixer's lock, which is then needed for the copy alone.
      frames = Player_->read_interleaved_stereo(kRate, std::size_t(kHalfBytes / 4), buffer.Pcm.data());
    } catch (const std::exception&) {
      frames = 0;
    }
  }
  // When the module gives fewer frames than asked, the rest of the half becomes silence instead of
  // old samples.
  std::fill(buffer.Pcm.begin() + std::ptrdiff_t(2 * frames), buffer.Pcm.end(), std::int16_t(0));
  {
    std::lock_guard<std::mutex> lock(Owner_.Device().Mixer().Mutex());
    std::memcpy(buffer.Ring.data() + offset, buffer.Pcm.data(), std::size_t(kHalfBytes));
  }
  if (frames == 0) Stop();  // the module has ended: stop and pause ourselves
}

// ---- The component -------------------------------------------------------------------------

TOrlixSound3D::TOrlixSound3D() : AudioPathList(*this), SoundList(*this), ModList(*this) {}

// Cleared here by hand while the device and all three lists still exist, since the items'
// destructors use the mixer and look through each other's lists.
TOrlixSound3D::~TOrlixSound3D() {
  AudioPathList.Clear();
  SoundList.Clear();
  ModList.Clear();
}

// Made at the first call. A module's Load comes through here before it starts its worker, so the
// worker finds the device in place.
IAudioDevice& TOrlixSound3D::Device() {
  if (!Device_) Device_ = CreateAudioDevice(TAudioDeviceChoice::Auto);
  return *Device_;
}

std::uint32_t TOrlixSound3D::Milliseconds() {
  // A real clock is made only when no other has been set; OwnClock_ owns it, and Clock_ just
  // points to the one in use.
  if (!Clock_) {
    OwnClock_ = platform::CreateRealClock();
    Clock_ = OwnClock_.get();
  }
  return Clock_->Milliseconds();
}

// Creates each path afresh, so running it again cuts off the effects that are sounding.
void TOrlixSound3D::CreateAudioPaths() {
  for (int i = 0; i < AudioPathList.Count(); ++i) AudioPathList[i].CreateAudioPath();
}

void TOrlixSound3D::SetListenerPositionX(float value) {
  if (value == ListenerX_) return;
  ListenerX_ = value;
  SendListenerPosition();
}

void TOrlixSound3D::SetListenerPositionY(float value) {
  if (value == ListenerY_) return;
  ListenerY_ = value;
  SendListenerPosition();
}

void TOrlixSound3D::SetListenerPositionZ(float value) {
  if (value == ListenerZ_) return;
  ListenerZ_ = value;
  SendListenerPosition();
}

// Paths not yet created are passed over, since SetListenerPosition would throw for them. The
// counter goes up once per change, even with no paths at all.
void TOrlixSound3D::SendListenerPosition() {
  for (int i = 0; i < AudioPathList.Count(); ++i)
    if (AudioPathList[i].Created()) AudioPathList[i].SetListenerPosition(ListenerX_, ListenerY_, ListenerZ_);
  ++ListenerUpdates_;
}

std::string TOrlixSound3D::ResolvePath(const std::string& gamePath) const {
  return platform::ResolveGamePath(GameFolder, gamePath).string();
}

}  // namespace orlix
