/*
 * Counts presented frames against a clock and draws the latest figure through the device.
 * FramePresented feeds every statistic, so it must be called once per presented frame; the
 * averages are worked out from its totals on request. Times stay in clock ticks until they are
 * divided by the clock's frequency.
 */
#include "engine/FpsCounter.h"

#include <cstdio>

#include "engine/OrlixDevice.h"
#include "platform/Platform.h"

namespace orlix {

namespace {

// Digits 0-9 on a 3 x 5 grid, one row per 3 bits (the high bit is the left column).
constexpr std::uint16_t kDigitRows[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
constexpr int kCell = 2;     // pixels per grid cell
constexpr int kMargin = 3;   // plate edge to the digits, and plate to the screen edge
// Three columns of digit and one of gap.
constexpr int kAdvance = 4 * kCell;

// One solid rectangle covering pixels [x, x + w) x [y, y + h).
void DrawRectangle(IOrlixDevice& device, int x, int y, int w, int h, TColor32 color) {
  TVertex quad[4];
  const float left = float(x), top = float(y), right = float(x + w), bottom = float(y + h);
  const float corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  for (int i = 0; i < 4; ++i) {
    quad[i].X = corners[i][0];
    quad[i].Y = corners[i][1];
    quad[i].Color = color;
  }
  if (device.UploadVertices(quad, 4)) device.DrawTriangleFan(0, 2);
}

}  // namespace

TFpsCounter::TFpsCounter(platform::IClock& clock) : Clock_(clock), Start_(clock.Counter()) {}

void TFpsCounter::FramePresented() {
  const std::int64_t now = Clock_.Counter();
  if (Frames_ == 0) First_ = SecondStart_ = now;
  const bool inPlay = InPlay && InPlay();
  // Only an interval with both ends in play counts, so PlayFrames_ is a number of intervals and
  // time spent in menus stays out.
  if (inPlay && LastInPlay_) {
    ++PlayFrames_;
    PlayTicks_ += now - Last_;
  }
  LastInPlay_ = inPlay;
  ++Frames_;
  Last_ = now;
  ++InSecond_;
  if (now - SecondStart_ >= Clock_.Frequency()) {
    LastSecond_ = InSecond_;
    InSecond_ = 0;
    // Restarts at this frame, not at the exact second, so a long stall yields one low figure
    // instead of several empty seconds.
    SecondStart_ = now;
  }
}

double TFpsCounter::Average() const {
  if (Frames_ < 2 || Last_ <= First_) return 0.0;
  // Frames bound one interval fewer than their number: 61 frames across one second average 60.
  return double(Frames_ - 1) * double(Clock_.Frequency()) / double(Last_ - First_);
}

double TFpsCounter::InPlayAverage() const {
  return PlayTicks_ > 0 ? double(PlayFrames_) * double(Clock_.Frequency()) / double(PlayTicks_) : 0.0;
}

double TFpsCounter::FirstFrameSeconds() const {
  return Frames_ > 0 ? double(First_ - Start_) / double(Clock_.Frequency()) : 0.0;
}

std::string TFpsCounter::Summary() const {
  char line[128];
  std::snprintf(line, sizeof line, "fps: %.1f over %lld frames (whole run); in play: %.1f over %lld frames",
                Average(), static_cast<long long>(Frames_), InPlayAverage(), static_cast<long long>(PlayFrames_));
  return line;
}

void TFpsCounter::Draw(IOrlixDevice& device, int screenHeight) const {
  const std::string digits = std::to_string(LastSecond_);
  // The last digit needs no gap after it: two digits take 2 * 8 - 2 + 6 = 20 pixels.
  const int width = int(digits.size()) * kAdvance - kCell + 2 * kMargin;
  const int height = 5 * kCell + 2 * kMargin;
  TRenderStates states = device.GetStates();
  const TRenderStates saved = states;
  states.AlphaBlendEnable = true;
  states.SrcBlend = TBlend::SrcAlpha;
  states.DestBlend = TBlend::InvSrcAlpha;
  device.SetStates(states);
  device.SetTexture(nullptr);
  const int left = kMargin, top = screenHeight - kMargin - height;
  DrawRectangle(device, left, top, width, height, 0xA0000000u);
  int x = left + kMargin;
  for (const char c : digits) {
    const auto& rows = kDigitRows[c - '0'];
    // The mask 4 >> column walks from the left bit, so a row of 6 lights the left two cells.
    for (int row = 0; row < 5; ++row)
      for (int column = 0; column < 3; ++column)
        if (rows[row] & (4 >> column))
          DrawRectangle(device, x + column * kCell, top + kMargin + row * kCell, kCell, kCell, 0xFFFFFF40u);
    x += kAdvance;
  }
  device.SetStates(saved);
}

}  // namespace orlix
