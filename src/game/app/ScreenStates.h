// The screen states as one table: each state's name (input scripts and state dumps use it),
// what runs on entering it, on each frame and on leaving it, and which timer gives it frames.
// The moves between them (TForm1::GoTo, Overlay and Back) live with the table, in
// ScreenStates.cpp, the only place that changes ScreenState.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace quenrax {

class TForm1;

// The menu timer (OrlixTimer1) runs the menus; the game timer runs a game from its intro to
// the game-over screen. Only one of them is enabled at a time.
enum class TFrameTimer : std::uint8_t { Menu, Game };

struct TScreenState {
  std::uint8_t State;  // its ss... constant
  const char* Name;    // the constant without "ss", lower case, words joined by "_"
  TFrameTimer Timer;
  void (TForm1::*Enter)();
  void (TForm1::*Frame)();
  void (TForm1::*Leave)();  // null when leaving has nothing to undo
};

// Every screen state, in the order of their numbers.
std::span<const TScreenState> ScreenStates();
// The row of a state; null for a number no state has.
const TScreenState* FindScreenState(std::uint8_t state);
// The row of the state with that name; null for an unknown name.
const TScreenState* FindScreenState(std::string_view name);
// The state's name; "" for a number no state has.
std::string_view ScreenStateName(std::uint8_t state);
// True while `state` is the screen showing.
bool ScreenIs(std::uint8_t state);
// Back to the state the program starts in (ssLogo, not yet entered).
void ResetScreenState();

}  // namespace quenrax
