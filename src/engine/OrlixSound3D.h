// The sound component: audio paths (mixing channels with their own volume and rate), sound
// effects found by name and played as overlapping voices on a path, and tracker modules
// streamed through a two-second ring by one worker thread per loaded module.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/AudioDevice.h"

namespace openmpt {
class module;
}

namespace platform {
class IClock;
}

namespace orlix {

class TOrlixSound3D;
class TSoundListItem;
class TPathOutput;
class TModBuffer;
struct TSoundData;

enum TAudioPathType { apt3D, aptMono, aptStereo };
enum TAudioPathPool { appUseIndex, app3D, appMono, appStereo };

// An owned list of named items, each made with the component as its owner.
template <class T>
class TSoundCollection {
 public:
  explicit TSoundCollection(TOrlixSound3D& owner) : Owner_(owner) {}
  TSoundCollection(const TSoundCollection&) = delete;
  TSoundCollection& operator=(const TSoundCollection&) = delete;

  T& Add() {
    Items_.push_back(std::make_unique<T>(Owner_));
    return *Items_.back();
  }
  int Count() const { return int(Items_.size()); }
  T& operator[](int index) const { return *Items_.at(std::size_t(index)); }
  // The first item of exactly this name (case-sensitive), or null.
  T* Find(const std::string& name) const {
    for (const auto& item : Items_)
      if (item->Name == name) return item.get();
    return nullptr;
  }
  void Delete(int index) { Items_.erase(Items_.begin() + index); }
  // Frees the items one by one, first to last.
  void Clear() {
    while (!Items_.empty()) Items_.erase(Items_.begin());
  }

 protected:
  TOrlixSound3D& Owner_;
  std::vector<std::unique_ptr<T>> Items_;
};

// ---- Audio paths ---------------------------------------------------------------------------

class TAudioPathListItem {
 public:
  explicit TAudioPathListItem(TOrlixSound3D& owner);
  ~TAudioPathListItem();  // silences everything on the path
  TAudioPathListItem(const TAudioPathListItem&) = delete;
  TAudioPathListItem& operator=(const TAudioPathListItem&) = delete;

  std::string Name;
  TAudioPathType AudioPathType = apt3D;
  bool Pool = false;     // belongs to the pool of its type
  int Channels = 16;

  // Connects the path to the mixer; until then nothing can play on it.
  void CreateAudioPath();
  bool Created() const { return Output_ != nullptr; }

  // Hundredths of a decibel, -10000..0, for everything sounding on the path.
  void SetVolume(int hundredthsDb);
  int Volume() const { return Volume_; }
  // Playback rate of the path's voices in Hz; 0 plays each wave at its own rate. Voices
  // already sounding change pitch at once.
  void SetFrequency(int hertz);
  int Frequency() const { return Frequency_; }
  // 3D position of the path's sound; stored (there is no 3D rendering).
  void SetPosition(float x, float y, float z);
  float PositionX() const { return PositionX_; }
  float PositionY() const { return PositionY_; }
  float PositionZ() const { return PositionZ_; }
  void SetListenerPosition(float x, float y, float z);

  // The sound last started on the path and when (clock milliseconds).
  TSoundListItem* CurrentSound() const { return CurrentSound_; }
  std::uint32_t StartTime() const { return StartTime_; }
  // A path is busy while its last sound started less than 250 ms ago or is still sounding
  // on it; a path found idle forgets its sound.
  bool Busy();
  // Voices still sounding on the path.
  int VoiceCount() const;

 private:
  friend class TSoundListItem;
  TOrlixSound3D& Owner_;
  int Volume_ = 0;
  int Frequency_ = 22050;
  float PositionX_ = 0, PositionY_ = 0, PositionZ_ = 0;
  TSoundListItem* CurrentSound_ = nullptr;
  std::uint32_t StartTime_ = 0;
  std::shared_ptr<TPathOutput> Output_;
};

class TAudioPathListCollection : public TSoundCollection<TAudioPathListItem> {
 public:
  using TSoundCollection::TSoundCollection;
  // A pooled path of type t: the first idle one after the last one handed out, else the
  // last busy one examined; null when no path is in that pool.
  TAudioPathListItem* ChoosePooled(TAudioPathType type);

 private:
  int Counters_[3] = {0, 0, 0};
};

// ---- Sound effects -------------------------------------------------------------------------

class TSoundListItem {
 public:
  explicit TSoundListItem(TOrlixSound3D& owner);
  ~TSoundListItem();  // leaves every path, then unloads
  TSoundListItem(const TSoundListItem&) = delete;
  TSoundListItem& operator=(const TSoundListItem&) = delete;

  std::string Name;
  std::string FileName;         // game path, e.g. "Sounds\\BULLET06.wav"
  bool Loop = false;            // repeat without end
  std::uint32_t RepeatCount = 0;  // extra repeats when not looping
  int Volume = 100;             // 0..100, applied to the path at each Play
  int Frequency = 0;            // Hz, 0 = the file's own rate
  int Pan = 0;                  // stored; not applied
  float SoundPositionX = 0, SoundPositionY = 0, SoundPositionZ = 0;
  int AudioPathIndex = 0;
  TAudioPathPool AudioPathPool = appUseIndex;

  bool Loaded() const { return Loaded_; }
  // Decodes the wave; raises "Error loading sound: " + FileName when it cannot.
  void Load();
  // Starts one more voice of the sound on the chosen path; returns that path, or null when
  // there is none (nothing plays then).
  TAudioPathListItem* Play();
  // Silences every voice of the sound at once.
  void Stop();
  void Unload();
  TAudioPathListItem* CurrentPath() const { return CurrentPath_; }
  // Some voice of the sound still sounds on the path.
  bool IsPlayingOn(const TAudioPathListItem& path) const;

 private:
  friend class TAudioPathListItem;
  TAudioPathListItem* ChoosePath();
  TOrlixSound3D& Owner_;
  bool Loaded_ = false;
  std::shared_ptr<const TSoundData> Data_;
  TAudioPathListItem* CurrentPath_ = nullptr;
};

class TSoundListCollection : public TSoundCollection<TSoundListItem> {
 public:
  using TSoundCollection::TSoundCollection;
};

// ---- Modules -------------------------------------------------------------------------------

class TModListItem {
 public:
  // The stream: 22050 Hz, stereo, 16-bit, in a ring of two seconds refilled a half at a time.
  static constexpr int kRate = 22050;
  static constexpr int kBytesPerSecond = kRate * 4;
  static constexpr int kBufferBytes = 2 * kBytesPerSecond;  // 176400
  static constexpr int kHalfBytes = kBufferBytes / 2;       // 88200

  explicit TModListItem(TOrlixSound3D& owner);
  ~TModListItem();  // unloads
  TModListItem(const TModListItem&) = delete;
  TModListItem& operator=(const TModListItem&) = delete;

  std::string Name;
  std::string FileName;           // game path, e.g. "Sounds\\1.xm"
  bool Loop = false;              // the module repeats; taken at the next Play
  int Volume = 100;               // stored; not applied
  std::uint32_t RepeatCount = 0;  // stored; not applied

  bool Loaded() const { return Loaded_; }
  // Reads and opens the module and starts its worker, paused. A missing or unreadable file
  // raises "Error loading music: <file> is missing or not a module".
  void Load();
  // Clears the ring to silence and resumes the stream where the module was: no rewind.
  void Play();
  // Stops the stream and pauses the worker between two refills; safe from the worker itself.
  void Stop();
  // Stops, ends the worker thread and closes the module.
  void Unload();

  bool Playing() const;
  bool WorkerRunning() const { return Worker_.joinable(); }
  // Position of the module player in seconds (0 when not loaded).
  double PositionSeconds();
  // Waits until the worker has no refill pending or under way; false on timeout. Lets a
  // caller that drives a null device keep the ring filled.
  bool WaitForWorker(int timeoutMs);

 private:
  void Service();  // one step of the worker
  void Refill(int notification);
  void WorkerBody();

  TOrlixSound3D& Owner_;
  bool Loaded_ = false;
  std::mutex Lock_;  // guards the player's render and options
  std::unique_ptr<openmpt::module> Player_;
  std::shared_ptr<TModBuffer> Buffer_;
  std::thread Worker_;
};

class TModListCollection : public TSoundCollection<TModListItem> {
 public:
  using TSoundCollection::TSoundCollection;
};

// ---- The component -------------------------------------------------------------------------

class TOrlixSound3D {
  // Declared first so that it goes last, after every path, voice and module worker.
  std::shared_ptr<IAudioDevice> Device_;

 public:
  TOrlixSound3D();
  ~TOrlixSound3D();
  TOrlixSound3D(const TOrlixSound3D&) = delete;
  TOrlixSound3D& operator=(const TOrlixSound3D&) = delete;

  // Where game paths such as "Sounds\\1.xm" are looked up.
  std::string GameFolder;

  TAudioPathListCollection AudioPathList;
  TSoundListCollection SoundList;
  TModListCollection ModList;

  // The output; made with TAudioDeviceChoice::Auto at first need unless set before.
  void SetDevice(std::shared_ptr<IAudioDevice> device) { Device_ = std::move(device); }
  IAudioDevice& Device();
  // Milliseconds for the paths' busy rule; the real clock unless set.
  void SetClock(platform::IClock* clock) { Clock_ = clock; }
  std::uint32_t Milliseconds();

  // Connects every path to the mixer, in list order.
  void CreateAudioPaths();

  // Sent to every path when it changes.
  void SetListenerPositionX(float value);
  void SetListenerPositionY(float value);
  void SetListenerPositionZ(float value);
  float ListenerPositionX() const { return ListenerX_; }
  float ListenerPositionY() const { return ListenerY_; }
  float ListenerPositionZ() const { return ListenerZ_; }
  // How many times the listener position was sent.
  int ListenerUpdates() const { return ListenerUpdates_; }

  // A game path under GameFolder, its case matched as on disk.
  std::string ResolvePath(const std::string& gamePath) const;

 private:
  void SendListenerPosition();
  platform::IClock* Clock_ = nullptr;
  std::unique_ptr<platform::IClock> OwnClock_;
  float ListenerX_ = 0, ListenerY_ = 0, ListenerZ_ = 0;
  int ListenerUpdates_ = 0;
};

}  // namespace orlix
