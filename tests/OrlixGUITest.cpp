#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/OrlixApplication.h"
#include "engine/OrlixBitmapFont.h"
#include "engine/OrlixGUI.h"
#include "engine/OrlixScreen.h"
#include "platform/Platform.h"
#include "platform/VirtualKeys.h"

using namespace orlix;
using Kind = platform::TEvent::Kind;

namespace {

constexpr std::int64_t kTicksPerMs = platform::TVirtualClock::kFrequency / 1000;

// A GUI with one list and a virtual clock; every helper move waits long enough to be accepted.
struct TGuiFixture : ::testing::Test {
  platform::TVirtualClock Clock;
  TOrlixBitmapFont Font;
  TOrlixGUI Gui;
  TOrlixGUIList* List = nullptr;
  std::map<std::string, int> Log;  // "event:name" -> count

  TGuiFixture() {
    Gui.Clock = &Clock;
    Gui.OrlixBitmapFont = &Font;
    List = new TOrlixGUIList(&Gui);
  }

  TOrlixButton* AddButton(const std::string& name, int x, int y, int w, int h, TOrlixGUIList* list = nullptr) {
    auto* button = new TOrlixButton(list ? list : List);
    button->Name = name;
    button->X = x;
    button->Y = y;
    button->Width = w;
    button->Height = h;
    Watch(button);
    return button;
  }

  void Watch(TOrlixGUIComponent* c) {
    const std::string name = c->Name;
    c->OnClick = [this, name](TOrlixGUIComponent*) { ++Log["click:" + name]; };
    c->OnDblClick = [this, name](TOrlixGUIComponent*) { ++Log["dbl:" + name]; };
    c->OnMouseEnter = [this, name](TOrlixGUIComponent*) { ++Log["enter:" + name]; };
    c->OnMouseLeave = [this, name](TOrlixGUIComponent*) { ++Log["leave:" + name]; };
    c->OnMouseDown = [this, name](TOrlixGUI*, TGUIMouseButton, std::uint8_t, std::int32_t, std::int32_t) {
      ++Log["down:" + name];
    };
    c->OnMouseUp = [this, name](TOrlixGUI*, TGUIMouseButton, std::uint8_t, std::int32_t, std::int32_t) {
      ++Log["up:" + name];
    };
  }

  bool Send(Kind kind, int x = 0, int y = 0, platform::TMouseButton button = platform::TMouseButton::Left) {
    platform::TEvent event;
    event.Type = kind;
    event.X = x;
    event.Y = y;
    event.Button = button;
    return Gui.HandleMessage(event);
  }
  bool Move(int x, int y) {
    Clock.Advance(20 * kTicksPerMs);
    return Send(Kind::MouseMove, x, y);
  }
  void Click(platform::TMouseButton button = platform::TMouseButton::Left) {
    Send(Kind::MouseDown, 0, 0, button);
    Send(Kind::MouseUp, 0, 0, button);
  }
  bool Key(int key, bool repeat = false) {
    platform::TEvent event;
    event.Type = Kind::KeyDown;
    event.Key = key;
    event.Repeat = repeat;
    return Gui.HandleMessage(event);
  }
  bool Type(const std::string& utf8) {
    platform::TEvent event;
    event.Type = Kind::Text;
    event.Text = utf8;
    return Gui.HandleMessage(event);
  }
  int Count(const std::string& key) { return Log.count(key) ? Log[key] : 0; }
};

}  // namespace

TEST_F(TGuiFixture, IdsCountUpAndComponentsTakeTheFontsLook) {
  Font.Red = 10;
  Font.Green = 20;
  Font.Blue = 30;
  Font.Alpha = 40;
  Font.ScaleX = 2.0f;
  TOrlixButton* a = AddButton("a", 0, 0, 10, 10);
  TOrlixButton* b = AddButton("b", 0, 0, 10, 10);
  EXPECT_EQ(a->ID, 1);
  EXPECT_EQ(b->ID, 2);
  EXPECT_EQ(a->Caption, "1");
  EXPECT_EQ(a->TextColor, 0x280A141Eu);
  EXPECT_EQ(a->ScaleX, 2.0f);
  EXPECT_EQ(a->Font, &Font);
  EXPECT_EQ(Gui.Component(2), b);
  EXPECT_EQ(Gui.HoverID, -1);
  EXPECT_EQ(Gui.PressedID, 0);
  delete a;
  EXPECT_EQ(Gui.Component(1), nullptr);
  EXPECT_EQ(List->Components().size(), 1u);
  TOrlixButton* c = AddButton("c", 0, 0, 10, 10);
  EXPECT_EQ(c->ID, 3);  // never reused
}

TEST_F(TGuiFixture, LaterOverlappingComponentHoversAndEarlierOneReEnters) {
  AddButton("a", 10, 10, 50, 50);
  AddButton("b", 30, 30, 50, 50);
  EXPECT_TRUE(Move(40, 40));
  EXPECT_EQ(Gui.HoverID, 2);
  EXPECT_EQ(Count("enter:a"), 1);
  EXPECT_EQ(Count("enter:b"), 1);
  Move(41, 41);
  Move(42, 42);
  EXPECT_EQ(Count("enter:a"), 3);  // was never the hover component
  EXPECT_EQ(Count("enter:b"), 1);
  Move(15, 15);
  EXPECT_EQ(Gui.HoverID, 1);
  EXPECT_EQ(Count("leave:b"), 1);
  Move(60, 60);  // the edges belong to the rectangle
  EXPECT_EQ(Gui.HoverID, 2);
  EXPECT_EQ(Count("enter:b"), 2);
  EXPECT_EQ(Count("leave:a"), 0);  // still under the cursor
  Move(200, 200);
  EXPECT_EQ(Gui.HoverID, 0);
  EXPECT_EQ(Count("leave:b"), 2);
  EXPECT_EQ(Count("leave:a"), 0);  // it was not the hover component
}

TEST_F(TGuiFixture, MouseMovesCloserThanTenMillisecondsAreIgnored) {
  AddButton("a", 0, 0, 10, 10);
  EXPECT_TRUE(Move(5, 5));
  Clock.Advance(5 * kTicksPerMs);
  EXPECT_FALSE(Send(Kind::MouseMove, 100, 100));  // not consumed: the form sees it
  EXPECT_EQ(Gui.HoverID, 1);
  EXPECT_EQ(Gui.MouseX, 5);
  Clock.Advance(5 * kTicksPerMs);
  EXPECT_TRUE(Send(Kind::MouseMove, 100, 100));
  EXPECT_EQ(Gui.HoverID, 0);
}

TEST_F(TGuiFixture, ClicksNeedPressAndReleaseOverTheSameComponent) {
  AddButton("a", 0, 0, 10, 10);
  AddButton("b", 20, 0, 10, 10);
  Move(5, 5);
  EXPECT_TRUE(Send(Kind::MouseDown));
  EXPECT_EQ(Gui.PressedID, 1);
  EXPECT_TRUE(Send(Kind::MouseUp));
  EXPECT_EQ(Gui.PressedID, -1);
  EXPECT_EQ(Count("click:a"), 1);
  EXPECT_EQ(Count("down:a"), 1);
  EXPECT_EQ(Count("up:a"), 0);

  Send(Kind::MouseDown);  // press on a, release on b
  Move(25, 5);
  Send(Kind::MouseUp);
  EXPECT_EQ(Count("click:a"), 1);
  EXPECT_EQ(Count("click:b"), 0);
  EXPECT_EQ(Count("up:b"), 1);

  Click(platform::TMouseButton::Right);  // a right release never clicks
  EXPECT_EQ(Count("click:b"), 0);
  EXPECT_EQ(Count("up:b"), 2);

  Move(100, 100);  // nothing under the cursor: no events at all
  Click();
  EXPECT_EQ(Count("up:b"), 2);
}

TEST_F(TGuiFixture, DoubleClickTakesThePlaceOfTheSecondPress) {
  AddButton("a", 0, 0, 10, 10);
  Move(5, 5);
  Click();
  Send(Kind::MouseDown);
  EXPECT_TRUE(Send(Kind::MouseDoubleClick));
  EXPECT_TRUE(Gui.LeftDown);
  Send(Kind::MouseUp);
  EXPECT_EQ(Count("click:a"), 1);
  EXPECT_EQ(Count("dbl:a"), 1);
  EXPECT_EQ(Count("up:a"), 1);
}

TEST_F(TGuiFixture, FreedComponentsAreNeverReachedByTheIdsThatNamedThem) {
  const std::int32_t a = AddButton("a", 0, 0, 10, 10)->ID;
  auto* edit = new TOrlixEdit(List);
  edit->X = 50;
  Move(5, 5);
  Send(Kind::MouseDown);
  ASSERT_EQ(Gui.PressedID, a);
  Gui.FocusID = edit->ID;
  // The click's action changes the screen: the list and its components go.
  delete List;
  EXPECT_EQ(Gui.HoverID, 0);
  EXPECT_EQ(Gui.PressedID, -1);
  EXPECT_LT(Gui.FocusID, 1);
  EXPECT_EQ(Gui.Component(a), nullptr);
  List = new TOrlixGUIList(&Gui);
  AddButton("c", 0, 0, 10, 10);
  Send(Kind::MouseUp);
  Key(13);
  EXPECT_EQ(Count("click:a"), 0);
  EXPECT_EQ(Count("click:c"), 0);  // pressed elsewhere
  EXPECT_EQ(Count("up:c"), 0);     // the hover was cleared: nothing under the cursor until it moves
  Move(6, 6);
  Click();
  EXPECT_EQ(Count("click:c"), 1);
}

TEST_F(TGuiFixture, KeysGoToTheFocusedComponent) {
  TOrlixButton* a = AddButton("a", 0, 0, 10, 10);
  EXPECT_FALSE(Key(13));  // no focus: dropped, and the form still gets the key
  Gui.FocusID = a->ID;
  EXPECT_FALSE(Key(13));
  EXPECT_FALSE(Key(32));
  EXPECT_EQ(Count("click:a"), 2);
  EXPECT_TRUE(Type("\r "));  // characters do not click
  EXPECT_EQ(Count("click:a"), 2);
  List->Enabled = false;
  Key(13);
  EXPECT_EQ(Count("click:a"), 2);
}

TEST_F(TGuiFixture, EditTakesFocusOnClickAndEditsText) {
  Font.SetCharacters("");  // the default set: no Latin letters
  auto* edit = new TOrlixEdit(List);
  edit->X = 0;
  edit->Y = 0;
  edit->Width = 100;
  edit->Height = 20;
  edit->MaxLength = 12;
  Move(5, 5);
  Click();
  EXPECT_TRUE(edit->Focused());
  Type("Ab1\xD0\x96");  // "Ab1Ж": Latin letters are not in the set
  EXPECT_EQ(edit->Text, "1\xC6");
  EXPECT_EQ(edit->CursorPos, 2);
  Type("\r");  // Enter typed into an edit does nothing
  EXPECT_EQ(edit->Text, "1\xC6");
  Type("2345678901234");
  EXPECT_EQ(edit->Text, "1\xC6" "2345678901");  // twelve at most
  Key(36);  // Home, then Delete
  Key(46);
  EXPECT_EQ(edit->Text, "\xC6" "2345678901");
  Key(35);  // End, Left, Backspace (a key press, repeats included)
  Key(37);
  EXPECT_FALSE(Key(8));
  Key(8, true);
  EXPECT_EQ(edit->Text, "\xC6" "23456781");
  EXPECT_EQ(edit->CursorPos, 8);
  edit->Unfocus();
  EXPECT_EQ(Gui.FocusID, -1);
  Key(8);
  EXPECT_EQ(edit->Text, "\xC6" "23456781");
  edit->ReadOnly = true;
  Gui.FocusID = edit->ID;
  Type("9");
  EXPECT_EQ(edit->Text, "\xC6" "23456781");
}

TEST_F(TGuiFixture, EditCharacterFilters) {
  Font.SetCharacters("ABCabc0123 \xC4\xE4");
  struct TCase {
    std::uint8_t Filter;
    const char* Typed;
    const char* Expected;
  };
  const TCase cases[] = {
      {cfNone, "aB1x", "aB1"},    {cfUpperOnly, "aB1", "B"},  {cfLowerOnly, "aB1", "a"},
      {cfDigitsOnly, "aB1", "1"}, {cfToUpper, "a", "A"},      {cfToLower, "B1", "b1"},
  };
  for (const TCase& c : cases) {
    auto* edit = new TOrlixEdit(List);
    Gui.FocusID = edit->ID;
    edit->CharFilter = c.Filter;
    Type(c.Typed);
    EXPECT_EQ(edit->Text, c.Expected) << int(c.Filter);
    delete edit;
  }
  // The code page 1252 letters: byte 228 (ä) becomes 196 under filter 4. They arrive as
  // characters with those codes (code page 1251 reads them as Д and д).
  auto* edit = new TOrlixEdit(List);
  Gui.FocusID = edit->ID;
  edit->CharFilter = cfToUpper;
  Type("\xD0\xB4");  // д = byte 228
  EXPECT_EQ(edit->Text, "\xC4");
}

TEST_F(TGuiFixture, MouseScaleKeepsItsLastValueWhileTheClientAreaIsEmpty) {
  TOrlixScreen screen;
  Gui.OrlixScreen = &screen;
  Gui.SetClientSize(400, 300);
  Gui.ComputeMouseScale();
  EXPECT_FLOAT_EQ(MouseScaleX, 2.0f);
  Move(101, 51);
  EXPECT_EQ(Gui.MouseX, 202);
  EXPECT_EQ(Gui.MouseY, 102);
  Gui.SetClientSize(0, 0);
  Move(10, 10);
  EXPECT_FLOAT_EQ(MouseScaleX, 2.0f);
  EXPECT_FLOAT_EQ(MouseScaleY, 2.0f);
  Gui.SetClientSize(800, 600);
  Gui.ComputeMouseScale();
  EXPECT_FLOAT_EQ(MouseScaleX, 1.0f);
}

TEST_F(TGuiFixture, DeviceHooksInstallAndRemoveTheApplicationHook) {
  TOrlixScreen screen;
  Gui.OrlixScreen = &screen;
  auto saved = Application().MessageHook;
  AddButton("a", 0, 0, 10, 10);
  Gui.DeviceRestored();
  EXPECT_TRUE(Gui.Hooked());
  ASSERT_TRUE(Application().MessageHook);
  Clock.Advance(20 * kTicksPerMs);
  platform::TEvent move;
  move.Type = Kind::MouseMove;
  move.X = move.Y = 5;
  EXPECT_TRUE(Application().MessageHook(move));
  EXPECT_EQ(Gui.HoverID, 1);
  Gui.DeviceReleased();
  EXPECT_FALSE(Gui.Hooked());
  EXPECT_FALSE(Application().MessageHook);
  Application().MessageHook = saved;
}

TEST_F(TGuiFixture, AnimationStepsLoopsAndStops) {
  TOrlixButton* a = AddButton("a", 0, 0, 10, 10);
  TGUIStateRecord& s = a->StateRecords[gsNormal];
  a->SetStatePattern(gsNormal, 2);
  s.PatternCount = 2;
  s.AnimSpeed = 20;  // a step every second call
  std::vector<int> seen;
  for (int i = 0; i < 8; ++i) {
    a->Animate(gsNormal);
    seen.push_back(s.Pattern);
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 3, 4, 4, 2, 2, 3}));
  s.AnimLoop = false;
  for (int i = 0; i < 10; ++i) a->Animate(gsNormal);
  EXPECT_TRUE(s.AnimDone);
  EXPECT_EQ(s.Pattern, 4);
  s.AnimReverse = true;
  s.AnimLoop = true;
  a->ResetAnimations();
  EXPECT_EQ(s.Pattern, 4);
  EXPECT_FALSE(s.AnimDone);
  a->AnimCounter = 0;
  s.AnimSpeed = 0;  // a step every call; a looping reverse never shows the first pattern
  seen.clear();
  for (int i = 0; i < 4; ++i) {
    a->Animate(gsNormal);
    seen.push_back(s.Pattern);
  }
  EXPECT_EQ(seen, (std::vector<int>{3, 4, 3, 4}));
}

// Arrow keys and W/S walk the shown, enabled components row by row, left to right, whatever
// order they were made in; Enter and Space click the focused one through its OnClick.
TEST_F(TGuiFixture, KeyboardFocusWalksTheScreenOrderAndClicks) {
  AddButton("right", 300, 103, 80, 30);  // shares the lower row with "left"
  AddButton("top", 100, 0, 80, 30);
  AddButton("left", 10, 100, 80, 30);
  TOrlixButton* hidden = AddButton("hidden", 0, 50, 80, 30);
  hidden->Visible = false;
  TOrlixButton* off = AddButton("off", 0, 60, 80, 30);
  off->Enabled = false;
  auto names = [this] {
    std::string order;
    for (TOrlixGUIComponent* c : Gui.FocusOrder()) order += c->Name + " ";
    return order;
  };
  EXPECT_EQ(names(), "top left right ");
  auto focused = [this] { return Gui.Component(Gui.FocusID) ? Gui.Component(Gui.FocusID)->Name : ""; };
  struct TStep { int Key; const char* Focus; };
  const TStep steps[] = {{platform::VK_UP, "right"}, {platform::VK_DOWN, "top"}, {platform::VK_S, "left"},
                         {platform::VK_RIGHT, "right"}, {platform::VK_DOWN, "top"}, {platform::VK_W, "right"},
                         {platform::VK_LEFT, "left"}};
  for (const TStep& step : steps) {
    EXPECT_FALSE(Key(step.Key));  // the form sees the key too
    EXPECT_EQ(focused(), step.Focus) << step.Key;
  }
  Key(platform::VK_RETURN);
  Key(platform::VK_RETURN, true);  // a held Enter clicks once
  Key(platform::VK_SPACE);
  EXPECT_EQ(Count("click:left"), 2);
  List->Visible = false;  // a hidden screen takes no keys
  Key(platform::VK_DOWN);
  EXPECT_EQ(focused(), "left");
}

// Mouse and keyboard share the focus: entering a component takes it, except from an edit,
// where arrows and W/S keep their editing meaning and only Up/Down leave.
TEST_F(TGuiFixture, HoverMovesTheFocusButAnEditKeepsItsTyping) {
  TOrlixButton* a = AddButton("a", 0, 0, 10, 10);
  TOrlixButton* b = AddButton("b", 0, 100, 10, 10);
  auto* edit = new TOrlixEdit(List);
  edit->X = 0;
  edit->Y = 50;
  edit->Width = 100;
  edit->Height = 20;
  Move(5, 5);
  EXPECT_EQ(Gui.FocusID, a->ID);
  Key(platform::VK_DOWN);
  EXPECT_EQ(Gui.FocusID, edit->ID);
  Move(5, 105);  // the pointer wanders over b: typing stays in the edit
  EXPECT_EQ(Gui.FocusID, edit->ID);
  for (int key : {int(platform::VK_W), int(platform::VK_S), int(platform::VK_LEFT), int(platform::VK_RIGHT)}) {
    Key(key);
    EXPECT_EQ(Gui.FocusID, edit->ID) << key;
  }
  Key(platform::VK_DOWN);
  EXPECT_EQ(Gui.FocusID, b->ID);
  Move(5, 5);
  EXPECT_EQ(Gui.FocusID, a->ID);
}

// Hover follows the pointer's place each frame, so a button that slides in under a pointer
// at rest is hovered and clicked; the place is that of the last mouse event, throttled or not.
TEST_F(TGuiFixture, RestingPointerHoversAndClicksAButtonThatCameUnderIt) {
  Gui.Refresh();  // before any mouse event: nothing is decided
  EXPECT_EQ(Gui.HoverID, -1);
  TOrlixButton* a = AddButton("a", 500, 0, 10, 10);
  Move(5, 5);
  Clock.Advance(1 * kTicksPerMs);
  EXPECT_FALSE(Send(Kind::MouseMove, 6, 6));  // too soon: ignored by the move itself
  EXPECT_EQ(Gui.HoverID, 0);
  a->X = 0;  // slides in under the still pointer
  Send(Kind::MouseDown, 6, 6);
  Send(Kind::MouseUp, 6, 6);
  EXPECT_EQ(Count("click:a"), 0);  // not hovered until the next frame looks
  Gui.Refresh();
  EXPECT_EQ(Gui.HoverID, a->ID);
  EXPECT_EQ(Gui.MouseX, 6);
  EXPECT_EQ(Count("enter:a"), 1);
  Gui.Refresh();
  EXPECT_EQ(Count("enter:a"), 1);  // entered once, not every frame
  Send(Kind::MouseDown, 6, 6);
  Send(Kind::MouseUp, 6, 6);
  EXPECT_EQ(Count("click:a"), 1);
  a->X = 500;  // slides away again
  Gui.Refresh();
  EXPECT_EQ(Gui.HoverID, 0);
  EXPECT_EQ(Count("leave:a"), 1);
}
