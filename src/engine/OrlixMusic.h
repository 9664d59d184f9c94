// The streamed-song component: a list of audio files with volume, balance and an optional
// endless loop. The game never starts a song; the list and the per-frame loop check remain.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace orlix {

// A song's media player, the part that would actually sound. No song of the game has one.
class ISongMedia {
 public:
  virtual ~ISongMedia() = default;
  virtual bool SetVolume(int hundredthsDb) = 0;
  virtual bool SetBalance(int hundredthsDb) = 0;
  virtual bool GetPosition(double& seconds) = 0;
  virtual bool GetDuration(double& seconds) = 0;
  virtual void Rewind() = 0;
};

// Volume 0..100 to hundredths of a decibel: 100 gives 0, 50 gives -301, 0 or less -10000.
int SongVolumeToDecibels(int volume);
// Pan -100..100 to a balance in hundredths of a decibel, negative towards the left.
int SongPanToBalance(int pan);

class TSongListItem {
 public:
  std::string Name;
  std::string FileName;
  bool Loop = false;  // rewind at the end

  // Clamped to 0..100; sent to the media when there is one (a failure is ignored).
  void SetVolume(int value);
  int Volume() const { return Volume_; }
  // Clamped to -100..100; sent to the media when there is one; a failure raises
  // "Error setting Pan".
  void SetPan(int value);
  int Pan() const { return Pan_; }

  void SetMedia(std::unique_ptr<ISongMedia> media) { Media_ = std::move(media); }
  ISongMedia* Media() const { return Media_.get(); }
  // Playing while the position is below the duration; a song without media is not.
  bool Playing() const;

 private:
  int Volume_ = 100;
  int Pan_ = 0;
  std::unique_ptr<ISongMedia> Media_;
};

class TSongListCollection {
 public:
  TSongListItem& Add();
  int Count() const { return int(Items_.size()); }
  TSongListItem& operator[](int index) const { return *Items_.at(std::size_t(index)); }

 private:
  std::vector<std::unique_ptr<TSongListItem>> Items_;
};

class TOrlixMusic {
 public:
  TSongListCollection Songs;
  // The loop check, once a frame: a looping song that is no longer playing is rewound.
  void Update();
};

}  // namespace orlix
