/*
 * Turns song volume and pan into hundredths of a decibel, hands them to a song's media when there
 * is one, and rewinds looping songs that have run out. The setters store the clamped value before
 * they call the media. Update relies on Playing to tell when a song has ended.
 */
#include "engine/OrlixMusic.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/OrlixTypes.h"

namespace orlix {

int SongVolumeToDecibels(int volume) {
  if (volume <= 0) return -10000;
  return EngineRound(std::log10(volume / 100.0) * 1000.0);
}

int SongPanToBalance(int pan) {
  if (pan == 0) return 0;
  if (pan < -99) return -10000;
  if (pan < 0) return EngineRound(std::log10((pan + 100) / 100.0) * 1000.0);
  if (pan >= 100) return 10000;
  // Pan 50 leaves (100 - 50) / 100 = 0.5, whose -301 is negated to 301; pan -50 gives -301.
  return -EngineRound(std::log10((100 - pan) / 100.0) * 1000.0);
}

void TSongListItem::SetVolume(int value) {
  Volume_ = std::clamp(value, 0, 100);
  if (Media_) Media_->SetVolume(SongVolumeToDecibels(Volume_));
}

void TSongListItem::SetPan(int value) {
  Pan_ = std::clamp(value, -100, 100);
  if (Media_ && !Media_->SetBalance(SongPanToBalance(Pan_))) throw std::runtime_error("Error setting Pan");
}

bool TSongListItem::Playing() const {
  double position = 0, duration = 0;
  if (Media_) {
    if (!Media_->GetPosition(position)) throw std::runtime_error("Error getting position");
    Media_->GetDuration(duration);
  }
  // Without media both values stay 0, and 0 < 0 is false.
  return position < duration;
}

TSongListItem& TSongListCollection::Add() {
  Items_.push_back(std::make_unique<TSongListItem>());
  return *Items_.back();
}

void TOrlixMusic::Update() {
  for (int i = 0; i < Songs.Count(); ++i) {
    TSongListItem& song = Songs[i];
    if (song.Loop && !song.Playing() && song.Media()) song.Media()->Rewind();
  }
}

}  // namespace orlix
