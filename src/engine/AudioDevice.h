// The audio output: a mixer of sources and the device that pulls from it. The SDL backend
// mixes from SDL's audio thread; the null backend mixes only when asked (headless runs,
// tests, recording to a file).
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/MasterLimiter.h"

namespace orlix {

// Something that sounds: an audio path's voices, a module's stream buffer.
class IAudioSource {
 public:
  virtual ~IAudioSource() = default;
  // Adds `frames` frames of interleaved float stereo at `rate` into out. Runs with the
  // mixer locked, on the device's thread: keep it short and never wait on anything.
  virtual void MixInto(float* out, int frames, int rate) = 0;
};

class TAudioMixer {
 public:
  explicit TAudioMixer(int rate) : Rate_(rate), Limiter_(rate) {}
  int Rate() const { return Rate_; }

  void Add(std::shared_ptr<IAudioSource> source);
  // After Remove returns the source is no longer mixed, not even half-way.
  void Remove(const IAudioSource* source);
  // Held while a block is mixed; take it to change what a source reads.
  std::mutex& Mutex() { return Mutex_; }

  // Clears out, mixes every source into it and passes the sum through the master limiter.
  void Mix(float* out, int frames);

 private:
  int Rate_;
  std::mutex Mutex_;
  std::vector<std::shared_ptr<IAudioSource>> Sources_;
  TMasterLimiter Limiter_;
};

enum class TAudioDeviceChoice {
  Auto,  // the sound card through SDL when it opens, else the null device
  Sdl,   // the sound card; failing to open it is an error
  Null,  // no device: the mixer runs only through Render
};

class IAudioDevice {
 public:
  virtual ~IAudioDevice() = default;
  virtual bool IsNull() const = 0;
  virtual TAudioMixer& Mixer() = 0;
  int Rate() { return Mixer().Rate(); }
  // The null device mixes `frames` frames of float stereo into out and returns true; a real
  // device pulls by itself and returns false without touching out.
  virtual bool Render(float* out, int frames) = 0;
};

std::unique_ptr<IAudioDevice> CreateNullAudioDevice(int rate = 44100);
// A null device that also appends every block it renders to a 16-bit stereo WAV file, whose
// header gets its sizes when the device goes. Null when the file cannot be made; error says why.
std::unique_ptr<IAudioDevice> CreateWavFileAudioDevice(const std::string& path, std::string& error,
                                                       int rate = 44100);
// Null when the device does not open; error then says why.
std::unique_ptr<IAudioDevice> CreateSdlAudioDevice(std::string& error);
// Raises "cannot open the audio device: <SDL's reason>" when an SDL device was demanded and
// does not open; Auto says "no audio device: playing silent" on stderr and goes on silent.
std::unique_ptr<IAudioDevice> CreateAudioDevice(TAudioDeviceChoice choice);

}  // namespace orlix
