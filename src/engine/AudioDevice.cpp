/*
 * Mixes sound sources into one stereo stream and delivers it in one of three ways: to the caller's
 * buffer, to that buffer and a WAV file, or to the sound card. Each device owns a TAudioMixer,
 * whose mutex guards the source list against a block being mixed. The null and WAV devices mix
 * inside Render, on the caller's thread, while the SDL device mixes in a callback that SDL makes.
 * CreateAudioDevice picks between silence and the card.
 */
#include "engine/AudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "platform/Platform.h"

namespace orlix {

// Waits for a block in progress, so the source is first heard in the next one. Adding a source
// twice mixes it twice, and Remove takes out one entry at a time.
void TAudioMixer::Add(std::shared_ptr<IAudioSource> source) {
  std::lock_guard<std::mutex> lock(Mutex_);
  Sources_.push_back(std::move(source));
}

void TAudioMixer::Remove(const IAudioSource* source) {
  std::shared_ptr<IAudioSource> keep;  // freed after the lock is released
  std::lock_guard<std::mutex> lock(Mutex_);
  auto it = std::find_if(Sources_.begin(), Sources_.end(), [&](const auto& s) { return s.get() == source; });
  if (it == Sources_.end()) return;
  // Moving the pointer out keeps the source alive past the erase. Locals die in reverse order, so
  // the lock goes first and a source's destructor never runs with the mixer locked.
  keep = std::move(*it);
  Sources_.erase(it);
}

void TAudioMixer::Mix(float* out, int frames) {
  // Sources add to what is in the buffer, so it must start at zero. Two floats make a frame.
  std::fill(out, out + 2 * frames, 0.0f);
  std::lock_guard<std::mutex> lock(Mutex_);
  for (const auto& source : Sources_) source->MixInto(out, frames, Rate_);
  Limiter_.Process(out, frames);
}

namespace {

class TNullAudioDevice final : public IAudioDevice {
 public:
  explicit TNullAudioDevice(int rate) : Mixer_(rate) {}
  bool IsNull() const override { return true; }
  TAudioMixer& Mixer() override { return Mixer_; }
  bool Render(float* out, int frames) override {
    Mixer_.Mix(out, frames);
    return true;
  }

 private:
  TAudioMixer Mixer_;
};

class TWavFileAudioDevice final : public IAudioDevice {
 public:
  explicit TWavFileAudioDevice(int rate) : Mixer_(rate) {}
  ~TWavFileAudioDevice() override {
    if (!File_) return;
    // The sizes are known only now, so the header is written again over the first one, which had
    // the same length.
    File_.seekp(0);
    WriteHeader();
  }
  bool IsNull() const override { return true; }
  TAudioMixer& Mixer() override { return Mixer_; }
  bool Render(float* out, int frames) override {
    Mixer_.Mix(out, frames);
    // Four bytes a frame: two channels of two bytes, low byte first. A sample of 0.5 becomes
    // 16384, stored as 00 40.
    Pcm_.resize(std::size_t(4 * frames));
    for (int i = 0; i < 2 * frames; ++i) {
      const auto sample = std::int16_t(std::lrint(out[i] * 32767.0f));
      Pcm_[std::size_t(2 * i)] = char(sample & 0xFF);
      Pcm_[std::size_t(2 * i + 1)] = char((sample >> 8) & 0xFF);
    }
    File_.write(Pcm_.data(), std::streamsize(Pcm_.size()));
    DataBytes_ += std::uint32_t(Pcm_.size());
    return true;
  }

  bool Open(const std::string& path, std::string& error) {
    File_.open(path, std::ios::binary | std::ios::trunc);
    if (!File_) {
      error = "cannot write " + path;
      return false;
    }
    // Written with a data size of 0 to take up the first 44 bytes, so that the samples land behind
    // it.
    WriteHeader();
    return true;
  }

 private:
  void Put(std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) File_.put(char((value >> (8 * i)) & 0xFF));
  }
  // RIFF/WAVE, PCM, 2 channels of 16 bits.
  void WriteHeader() {
    const std::uint32_t rate = std::uint32_t(Mixer_.Rate());
    File_.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data. 400 bytes of
    // samples give 436.
    Put(36 + DataBytes_, 4);
    File_.write("WAVEfmt ", 8);
    Put(16, 4);
    Put(1, 2);
    Put(2, 2);
    Put(rate, 4);
    Put(rate * 4, 4);
    Put(4, 2);
    Put(16, 2);
    File_.write("data", 4);
    Put(DataBytes_, 4);
  }

  TAudioMixer Mixer_;
  std::ofstream File_;
  std::uint32_t DataBytes_ = 0;
  std::vector<char> Pcm_;
};

class TSdlAudioDevice final : public IAudioDevice {
 public:
  ~TSdlAudioDevice() override {
    // An Id_ of 0 means that Open failed and has already undone its own SDL start.
    if (Id_ == 0) return;
    SDL_CloseAudioDevice(Id_);  // waits for a running callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  bool IsNull() const override { return false; }
  TAudioMixer& Mixer() override { return *Mixer_; }
  bool Render(float*, int) override { return false; }

  // Opens paused, learns the rate, makes the mixer, then starts pulling.
  bool Open(std::string& error) {
    platform::QuietSoundSystemMessages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = SDL_GetError();
      return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &TSdlAudioDevice::Callback;
    want.userdata = this;
    // Only the rate may differ from the request. SDL converts the rest, so the callback can count
    // on float stereo.
    Id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (Id_ == 0) {
      error = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    // The callback uses Mixer_ without a check, so it must exist before the device is unpaused.
    Mixer_ = std::make_unique<TAudioMixer>(have.freq);
    SDL_PauseAudioDevice(Id_, 0);
    return true;
  }

 private:
  static void Callback(void* self, Uint8* stream, int bytes) {
    auto* device = static_cast<TSdlAudioDevice*>(self);
    // Eight bytes make a frame: a block of 8192 bytes is 1024 frames.
    device->Mixer_->Mix(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
  }

  SDL_AudioDeviceID Id_ = 0;
  std::unique_ptr<TAudioMixer> Mixer_;
};

}  // namespace

std::unique_ptr<IAudioDevice> CreateNullAudioDevice(int rate) { return std::make_unique<TNullAudioDevice>(rate); }

std::unique_ptr<IAudioDevice> CreateWavFileAudioDevice(const std::string& path, std::string& error, int rate) {
  auto device = std::make_unique<TWavFileAudioDevice>(rate);
  if (!device->Open(path, error)) return nullptr;
  return device;
}

std::unique_ptr<IAudioDevice> CreateSdlAudioDevice(std::string& error) {
  auto device = std::make_unique<TSdlAudioDevice>();
  if (!device->Open(error)) return nullptr;
  return device;
}

std::unique_ptr<IAudioDevice> CreateAudioDevice(TAudioDeviceChoice choice) {
  if (choice == TAudioDeviceChoice::Null) return CreateNullAudioDevice();
  std::string error;
  auto device = CreateSdlAudioDevice(error);
  if (device) return device;
  if (choice == TAudioDeviceChoice::Sdl) throw std::runtime_error("cannot open the audio device: " + error);
  std::fprintf(stderr, "no audio device: playing silent\n");
  return CreateNullAudioDevice();
}

}  // namespace orlix
