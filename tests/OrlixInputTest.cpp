// The input component's joysticks read the pad that the window's events describe: the same
// events that reach the menus and play, so a pad is read one way only.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/OrlixInput.h"
#include "platform/Platform.h"

using namespace orlix;
using platform::MakePadEvent;
using platform::TPadAxis;
using platform::TPadButton;
using Kind = platform::TEvent::Kind;

TEST(OrlixInput, JoystickStatesFollowThePadEvents) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  {
    TOrlixInput input;
    input.Joystick().SetForegroundOnly(false);  // no window has the focus here
    input.Joystick().SetEnabled(true);
    input.Initialize();
    ASSERT_TRUE(input.Joystick().Initialized());
    TJoystick& pad = input.Joystick();

    EXPECT_TRUE(input.WindowMessage(MakePadEvent(Kind::PadButtonDown, int(TPadButton::A))));
    EXPECT_TRUE(input.WindowMessage(MakePadEvent(Kind::PadAxis, int(TPadAxis::LeftX), -20000)));
    EXPECT_TRUE(input.WindowMessage(MakePadEvent(Kind::PadAxis, int(TPadAxis::LeftY), 3000)));  // in the dead zone
    input.Update();
    EXPECT_EQ(pad.States, isLeft | InputButton(1));
    EXPECT_EQ(pad.Pressed, isLeft | InputButton(1));
    input.Update();  // held: on, but not pressed again
    EXPECT_EQ(pad.States, isLeft | InputButton(1));
    EXPECT_EQ(pad.Pressed, 0u);

    EXPECT_TRUE(input.WindowMessage(MakePadEvent(Kind::PadButtonUp, int(TPadButton::A))));
    EXPECT_TRUE(input.WindowMessage(MakePadEvent(Kind::PadButtonDown, int(TPadButton::DpadDown))));
    EXPECT_TRUE(input.WindowMessage(MakePadEvent(Kind::PadAxis, int(TPadAxis::LeftX), 0)));
    EXPECT_FALSE(input.WindowMessage(MakePadEvent(Kind::PadButtonDown, platform::kPadButtonCount)));
    input.Update();
    EXPECT_EQ(pad.States, InputButton(int(TPadButton::DpadDown) + 1));
    EXPECT_EQ(input.Pad().Held(TPadButton::DpadDown), true);
  }
  SDL_JoystickDetachVirtual(index);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}
