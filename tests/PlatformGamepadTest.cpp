/*
 * Checks the path from a game controller to virtual key events. A pad state is mapped to a set of
 * held keys, which depends on whether the game is in play or in a menu, and the difference between
 * successive sets becomes key-down and key-up events. The state and event tests use hand-made
 * input and need no controller. The last test attaches a virtual SDL controller, sends SDL's own
 * events through the translator and replays the result on a separate pad state. The order of steps
 * matters there and in the event test, because each update is compared with the keys held before
 * it.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/VirtualKeys.h"

using namespace platform;

namespace {

using B = TPadButton;
constexpr TPadContext kPlay = TPadContext::Play, kMenu = TPadContext::Menu;

// x and y are raw left stick values in SDL's range, -32768 to 32767, with positive y pointing
// down.
TPadState Pad(std::initializer_list<B> held, int x = 0, int y = 0) {
  TPadState pad;
  for (B button : held) pad.Buttons[std::size_t(button)] = true;
  pad.Axes = {x, y};
  return pad;
}

std::bitset<256> Keys(std::initializer_list<int> keys) {
  std::bitset<256> set;
  for (int key : keys) set[std::size_t(key)] = true;
  return set;
}

// Gives text such as "up 13;down 32;", so that one comparison covers the kind, the key code and
// the order of the events. Anything but a key event shows as "pad? " and fails the match.
std::string Describe(const std::vector<TEvent>& events) {
  std::string text;
  for (const TEvent& e : events) {
    if (e.Type == TEvent::Kind::KeyDown) text += "down ";
    else if (e.Type == TEvent::Kind::KeyUp) text += "up ";
    else text += "pad? ";
    text += std::to_string(e.Key) + ";";
  }
  return text;
}

}  // namespace

TEST(PlatformGamepad, PadStatesToKeys) {
  struct Case {
    const char* what;
    TPadState pad;
    TPadContext context;
    std::bitset<256> keys;
  };
  // The limit itself still counts as rest: a deflection of exactly dz presses nothing, and one
  // unit more presses a key.
  const int dz = kPadStickDeadZone;
  const Case cases[] = {
      {"at rest", Pad({}), kPlay, Keys({})},
      {"stick inside the dead zone", Pad({}, dz, -dz), kPlay, Keys({})},
      {"stick just past it", Pad({}, dz + 1, -dz - 1), kPlay, Keys({VK_RIGHT, VK_UP})},
      {"stick fully left and down", Pad({}, -32768, 32767), kPlay, Keys({VK_LEFT, VK_DOWN})},
      {"d-pad in play", Pad({B::DpadLeft, B::DpadDown}), kPlay, Keys({VK_LEFT, VK_DOWN})},
      {"d-pad and stick the same way", Pad({B::DpadRight}, 20000), kPlay, Keys({VK_RIGHT})},
      {"A fires", Pad({B::A}), kPlay, Keys({VK_SPACE})},
      {"X fires", Pad({B::X}), kPlay, Keys({VK_SPACE})},
      {"B and Y do nothing in play", Pad({B::B, B::Y}), kPlay, Keys({})},
      {"Start pauses in play", Pad({B::Start}), kPlay, Keys({VK_P})},
      {"Back leaves play", Pad({B::Back}), kPlay, Keys({VK_ESCAPE})},
      {"d-pad moves the focus", Pad({B::DpadUp}), kMenu, Keys({VK_UP})},
      {"stick does not move the focus", Pad({}, 32767, 32767), kMenu, Keys({})},
      {"A clicks", Pad({B::A}), kMenu, Keys({VK_RETURN})},
      {"X does nothing in menus", Pad({B::X}), kMenu, Keys({})},
      {"B is Esc", Pad({B::B}), kMenu, Keys({VK_ESCAPE})},
      {"Back is Esc", Pad({B::Back}), kMenu, Keys({VK_ESCAPE})},
      {"Start resumes from menus too", Pad({B::Start}), kMenu, Keys({VK_P})},
  };
  for (const Case& c : cases) EXPECT_EQ(PadKeys(c.pad, c.context), c.keys) << c.what;
}

// A pad's state kept from its events, and the keys it holds.
struct TPadFixture {
  TPadState Pad;
  TPadKeys Keys;
  std::string Apply(const TEvent& event, TPadContext context) {
    // "unchanged" means that the pad state did not take the event. An empty string means that it
    // did, but the set of held keys stayed the same.
    if (!Pad.Apply(event)) return "unchanged";
    return Describe(Keys.Update(Pad, context));
  }
};

TEST(PlatformGamepad, PadEventsPressAndReleaseKeysOnce) {
  using K = TEvent::Kind;
  // One fixture serves the whole test, so each step starts from the controls and keys that the
  // previous one left.
  TPadFixture pad;
  // The stick crossing the dead zone presses once; moving further out presses nothing more.
  EXPECT_EQ(pad.Apply(MakePadEvent(K::PadAxis, int(TPadAxis::LeftX), -5000), kPlay), "");
  EXPECT_EQ(pad.Apply(MakePadEvent(K::PadAxis, int(TPadAxis::LeftX), -20000), kPlay), "down 37;");
  EXPECT_EQ(pad.Apply(MakePadEvent(K::PadAxis, int(TPadAxis::LeftX), -32768), kPlay), "");
  // The d-pad holds the same arrow: it stays down until both let go.
  EXPECT_EQ(pad.Apply(MakePadEvent(K::PadButtonDown, int(B::DpadLeft)), kPlay), "");
  EXPECT_EQ(pad.Apply(MakePadEvent(K::PadAxis, int(TPadAxis::LeftX), 0), kPlay), "");
  EXPECT_EQ(pad.Apply(MakePadEvent(K::PadButtonUp, int(B::DpadLeft)), kPlay), "up 37;");
  // A pressed in a menu is Enter; released after play began, it releases Enter, not Space.
  EXPECT_EQ(pad.Apply(MakePadEvent(K::PadButtonDown, int(B::A)), kMenu), "down 13;");
  // With A up, the play mapping asks for no key at all, so the only event is the release of the 13
  // that went down in the menu.
  EXPECT_EQ(pad.Apply(MakePadEvent(K::PadButtonUp, int(B::A)), kPlay), "up 13;");
  // A change of meaning while held: releases first, then presses.
  EXPECT_EQ(pad.Apply(MakePadEvent(K::PadButtonDown, int(B::A)), kMenu), "down 13;");
  // A is still held, and in play both A and X mean Space. So 13 is no longer wanted, and 32 goes
  // down once, not twice.
  EXPECT_EQ(pad.Apply(MakePadEvent(K::PadButtonDown, int(B::X)), kPlay), "up 13;down 32;");
  // Controls out of range and other events change nothing.
  EXPECT_EQ(pad.Apply(MakePadEvent(K::PadButtonDown, kPadButtonCount), kPlay), "unchanged");
  EXPECT_EQ(pad.Apply(MakePadEvent(K::PadAxis, -1, 30000), kPlay), "unchanged");
  EXPECT_EQ(pad.Apply(MakePadEvent(K::KeyDown, 0), kPlay), "unchanged");
}

TEST(PlatformGamepad, NamesOfControls) {
  TPadButton button;
  TPadAxis axis;
  ASSERT_TRUE(PadButtonFromName("start", button));
  EXPECT_EQ(button, B::Start);
  ASSERT_TRUE(PadButtonFromName("dpright", button));
  EXPECT_EQ(button, B::DpadRight);
  ASSERT_TRUE(PadAxisFromName("lefty", axis));
  EXPECT_EQ(axis, TPadAxis::LeftY);
  EXPECT_FALSE(PadButtonFromName("A", button));  // names are SDL's, lower case
  // SDL does have controls called "guide" and "rightx", but they are not among the ones read here,
  // so the lookup must refuse them.
  EXPECT_FALSE(PadButtonFromName("guide", button));
  EXPECT_FALSE(PadAxisFromName("rightx", axis));
}

// A virtual controller plugged in, used and unplugged, through SDL's own event queue.
TEST(PlatformGamepad, SdlControllerIsOpenedReadAndReleasedOnUnplug) {
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  auto pads = CreateSdlGamepads("");
  std::vector<TEvent> out;
  auto drain = [&pads, &out] {
    SDL_Event sdl;
    SDL_PumpEvents();
    while (SDL_PollEvent(&sdl)) pads->Translate(sdl, out);
  };
  // Takes off whatever was queued before the virtual controller existed, so that it cannot reach
  // the checks below.
  drain();
  out.clear();
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  // Attaching queues SDL's device-added event, and this drain hands it to the translator before
  // the count is read.
  drain();
  ASSERT_EQ(pads->Count(), 1);
  // Attaching returns a device index, but SDL finds joysticks by instance id, hence the
  // conversion. The lookup succeeds only for a joystick that is already open, so it also proves
  // that the translator opened it. It adds no reference, so the test must not close the result.
  SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(joystick, nullptr);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -20000);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_RIGHTX, 30000);  // not read
  // The virtual setters only store values; this update turns them into events.
  SDL_JoystickUpdate();
  drain();
  bool sawA = false, sawStick = false;
  for (const TEvent& e : out) {
    sawA = sawA || (e.Type == TEvent::Kind::PadButtonDown && e.Pad == int(B::A));
    sawStick = sawStick || (e.Type == TEvent::Kind::PadAxis && e.Pad == int(TPadAxis::LeftX) && e.Value == -20000);
    // The right stick's value must not turn up under another axis either, so the axis number is
    // left out of the check.
    EXPECT_FALSE(e.Type == TEvent::Kind::PadAxis && e.Value == 30000);
  }
  EXPECT_TRUE(sawA);
  EXPECT_TRUE(sawStick);
  // From here on, out holds only what the unplug produces.
  out.clear();
  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
  drain();
  EXPECT_EQ(pads->Count(), 0);
  // Whatever it held is let go (SDL may recentre the pad itself before it reports the unplug).
  TPadFixture pad;
  // A fresh pad state is brought to what the controller last held, A and the stick to the left, so
  // that the unplug events have keys 32 and 37 to release.
  pad.Apply(MakePadEvent(TEvent::Kind::PadButtonDown, int(B::A)), kPlay);
  pad.Apply(MakePadEvent(TEvent::Kind::PadAxis, int(TPadAxis::LeftX), -20000), kPlay);
  std::string released;
  for (const TEvent& e : out) released += pad.Apply(e, kPlay);
  // Either order is fine, but each key must come up exactly once. An event that the pad state did
  // not take would add "unchanged" and fail too.
  EXPECT_TRUE(released == "up 32;up 37;" || released == "up 37;up 32;") << released;
  // The controllers belong to SDL, so they are let go before its subsystem shuts down.
  pads.reset();
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
