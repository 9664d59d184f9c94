/*
 * Checks the places where the outside world meets the game: SDL keys become virtual key codes,
 * window positions become picture pixels, and the headless window, the message box and the real
 * clock stand at the system's edge. The key and mouse tests run tables through calls that depend
 * only on their arguments. The headless window keeps a queue of its own, while the message box
 * record is shared by the whole process, so its test clears it before and after use.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "platform/VirtualKeys.h"

using namespace platform;

TEST(PlatformKeys, SdlKeysToVirtualKeys) {
  struct Case {
    SDL_Keycode key;
    SDL_Scancode scan;
    int expected;
  };
  // The keycode is tried first, and the scancode helps only where the keycode gives no key. So
  // SDLK_z on the Y position is Z, while 0x0444 on the A position falls back to A. A semicolon on
  // the M position gives M, but on its own position neither code has a match and the result is -1.
  const Case cases[] = {
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, VK_RETURN},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, VK_RETURN},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, VK_BACK},
      {SDLK_TAB, SDL_SCANCODE_TAB, VK_TAB},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, VK_SPACE},
      {SDLK_LCTRL, SDL_SCANCODE_LCTRL, VK_CONTROL},
      {SDLK_RCTRL, SDL_SCANCODE_RCTRL, VK_CONTROL},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, VK_SHIFT},
      {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, VK_SHIFT},
      {SDLK_LALT, SDL_SCANCODE_LALT, VK_MENU},
      {SDLK_RALT, SDL_SCANCODE_RALT, VK_MENU},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT},
      {SDLK_UP, SDL_SCANCODE_UP, VK_UP},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, VK_RIGHT},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, VK_DOWN},
      {SDLK_a, SDL_SCANCODE_A, VK_A},
      {SDLK_z, SDL_SCANCODE_Z, VK_Z},
      {SDLK_z, SDL_SCANCODE_Y, VK_Z},       // German layout: the keycode decides
      {0x0444, SDL_SCANCODE_A, VK_A},       // Cyrillic "ф" on the A key: the US letter there
      {SDLK_SEMICOLON, SDL_SCANCODE_M, VK_M},  // AZERTY's M position gives a punctuation keycode
      {SDLK_0, SDL_SCANCODE_0, VK_0},
      {SDLK_9, SDL_SCANCODE_9, VK_9},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, VK_NUMPAD0},
      {SDLK_KP_9, SDL_SCANCODE_KP_9, VK_NUMPAD9},
      {SDLK_F1, SDL_SCANCODE_F1, VK_F1},
      {SDLK_F12, SDL_SCANCODE_F12, VK_F12},
      {SDLK_END, SDL_SCANCODE_END, VK_END},
      {SDLK_HOME, SDL_SCANCODE_HOME, VK_HOME},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, VK_DELETE},
      {SDLK_INSERT, SDL_SCANCODE_INSERT, VK_INSERT},
      {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, VK_PRIOR},
      {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, VK_NEXT},
      {SDLK_F13, SDL_SCANCODE_F13, -1},
      {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, -1},
      {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, -1},
      {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VirtualKeyFromSdl(c.key, c.scan), c.expected) << SDL_GetScancodeName(c.scan) << " / " << c.key;
  }
}

TEST(PlatformMouse, WindowPositionsMapToPicturePixels) {
  struct Case {
    int windowWidth, windowHeight, windowX, windowY;
    int expectedX, expectedY;
  };
  // At 1920x1080 the height sets the scale, 1080 / 600 = 1.8, so the picture is 1440 wide with
  // (1920 - 1440) / 2 = 240 on each side. Window x 1679 lies 1439 inside it, and 1439 / 1.8 =
  // 799.4 is cut to 799.
  const Case cases[] = {
      {800, 600, 0, 0, 0, 0},         {800, 600, 799, 599, 799, 599},  // plain window
      {1600, 1200, 1599, 1199, 799, 599}, {1600, 1200, 801, 3, 400, 1},  // scale 2
      {1920, 1080, 240, 0, 0, 0},     {1920, 1080, 1679, 1079, 799, 599},  // side bars 240 wide
      {1920, 1080, 100, 540, 0, 300}, {1920, 1080, 1900, 540, 799, 300},   // in a bar: the edge
      {800, 800, 400, 100, 400, 0},   {800, 800, 400, 699, 400, 599},     // bars above and below
  };
  for (const Case& c : cases) {
    const TLetterbox box = FitPicture(c.windowWidth, c.windowHeight, 800, 600);
    // -1 is never a picture position, so an output left unwritten fails the comparison.
    int x = -1, y = -1;
    WindowToPicture(box, 800, 600, c.windowX, c.windowY, x, y);
    EXPECT_EQ(x, c.expectedX) << c.windowWidth << "x" << c.windowHeight << " at " << c.windowX << "," << c.windowY;
    EXPECT_EQ(y, c.expectedY) << c.windowWidth << "x" << c.windowHeight << " at " << c.windowX << "," << c.windowY;
  }
  const TLetterbox wide = FitPicture(1920, 1080, 800, 600);
  EXPECT_EQ(wide.X, 240);
  EXPECT_EQ(wide.Width, 1440);
  EXPECT_EQ(wide.Height, 1080);
}

TEST(PlatformHeadlessWindow, PollDeliversPushedEventsInOrderThenNothing) {
  THeadlessWindow window;
  TEvent down;
  down.Type = TEvent::Kind::KeyDown;
  down.Key = VK_SPACE;
  TEvent text;
  text.Type = TEvent::Kind::Text;
  // Two UTF-8 bytes that form one character, é; they must travel together in one event.
  text.Text = "\xC3\xA9";
  window.Push(down);
  window.Push(text);
  TEvent event;
  ASSERT_TRUE(window.PollEvent(event));
  EXPECT_EQ(event.Type, TEvent::Kind::KeyDown);
  EXPECT_EQ(event.Key, VK_SPACE);
  ASSERT_TRUE(window.PollEvent(event));
  EXPECT_EQ(event.Text, "\xC3\xA9");
  EXPECT_FALSE(window.PollEvent(event));
  // Running empty must not end the queue: a later push is delivered as before.
  window.Push(down);
  ASSERT_TRUE(window.PollEvent(event));
  EXPECT_EQ(event.Key, VK_SPACE);
}

TEST(PlatformMessageBox, HeadlessRecordsTextAndTakesTheFirstButton) {
  // Must come before the first MessageBox call, which could otherwise open a real dialog and wait
  // for a click. It is not switched back at the end of the test.
  SetMessageBoxHeadless(true);
  ClearRecordedMessages();
  EXPECT_EQ(MessageBox("Quit the game?", "Quenrax", TMsgButtons::YesNo, TMsgIcon::Warning), TMsgResult::Yes);
  EXPECT_EQ(MessageBox("Out of memory", "Error", TMsgButtons::OkCancel), TMsgResult::Ok);
  EXPECT_EQ(MessageBox("Done", "Info"), TMsgResult::Ok);
  // A record puts the title before the text, the reverse of the argument order.
  const std::vector<std::string> expected = {"Quenrax: Quit the game?", "Error: Out of memory", "Info: Done"};
  EXPECT_EQ(RecordedMessages(), expected);
  ClearRecordedMessages();
  EXPECT_TRUE(RecordedMessages().empty());
}

TEST(PlatformClock, RealClockWaitsUntilTheDeadlineWithoutAWindow) {
  const auto clock = CreateRealClock();
  const std::int64_t start = clock->Counter();
  const std::int64_t deadline = start + clock->Frequency() / 200;  // 5 ms
  clock->WaitUntil(deadline, nullptr);
  // Only the lower bound is checked, because the system may wake the thread late by an unknown
  // amount.
  EXPECT_GE(clock->Counter(), deadline);
}
