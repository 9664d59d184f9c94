/*
 * Routes window events to on-screen components and draws them. HandleMessage, installed as the
 * application's message hook, updates the pointer, the held buttons and the hovered, pressed and
 * focused IDs, then hands clicks and keys to the component an ID names. Drawing runs from the GUI
 * through its lists to their components in vector order, and each component picks its look from
 * those same IDs. SavePrevious must run before a pointer event changes the state, because enter
 * and leave are found by comparing with the previous hover. The GUI deletes its lists and a list
 * its components, each unregistering itself on the way out.
 */
#include "engine/OrlixGUI.h"

#include <algorithm>
#include <cmath>

#include "engine/Cp1251.h"
#include "engine/OrlixApplication.h"
#include "engine/OrlixBitmapFont.h"
#include "engine/OrlixImageList.h"
#include "platform/Platform.h"
#include "platform/VirtualKeys.h"

namespace orlix {

// Factors from client-area to screen coordinates. They stand at namespace scope, so every GUI
// shares them; ComputeMouseScale writes them and MouseMoveMessage applies them.
float MouseScaleX = 1.0f, MouseScaleY = 1.0f;

namespace {

using namespace platform;

constexpr std::uint32_t kMouseMoveInterval = 10;  // ms between two accepted moves

// The colour passes through with the alpha it already carries.
TColor32 WithAlpha(TColor32 color) { return color; }

// Letters of code page 1252 as the edit's filters know them.
bool IsUpperLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || c == 196 || c == 209 || c == 214 || c == 220; }
bool IsLowerLetter(std::uint8_t c) { return (c >= 'a' && c <= 'z') || c == 228 || c == 241 || c == 246 || c == 252; }
bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

std::uint8_t ToUpper(std::uint8_t c) {
  if (c >= 'a' && c <= 'z') return std::uint8_t(c - 32);
  switch (c) {
    case 228: return 196;
    case 241: return 209;
    case 246: return 214;
    case 252: return 220;
    default: return c;
  }
}

std::uint8_t ToLower(std::uint8_t c) {
  if (c >= 'A' && c <= 'Z') return std::uint8_t(c + 32);
  switch (c) {
    case 196: return 228;
    case 209: return 241;
    case 214: return 246;
    case 220: return 252;
    default: return c;
  }
}

// A component's picture at its place, turned about its middle and mirrored as it is.
TImageDraw ComponentDraw(const TOrlixGUIComponent& component, float angle, TColor32 color, std::int32_t pattern,
                         std::int32_t drawMode) {
  return {.X = float(component.X),
          .Y = float(component.Y),
          .Angle = angle,
          .PivotX = 0.5f,
          .PivotY = 0.5f,
          .Colors = EveryCorner(color),
          .MirrorY = component.MirrorY,
          .MirrorX = component.MirrorX,
          .PatternIndex = pattern,
          .DrawMode = drawMode};
}

}  // namespace

// ---- Component -------------------------------------------------------------------------

TOrlixGUIComponent::TOrlixGUIComponent(TOrlixGUIList* list) : ID(list->GUI()->TakeID(this)), List_(list) {
  // From here the list owns the component and will delete it, so it must come from new. The ID was
  // taken before this, while the object was still being built; TakeID only stores the pointer.
  list->Add(this);
  Font = list->GUI()->OrlixBitmapFont;
  if (Font) {
    // Copies of the font's colour and scale at this moment: later changes to the font do not reach
    // the component.
    TextColor = PackColor(Font->Alpha, Font->Red, Font->Green, Font->Blue);
    ScaleX = Font->ScaleX;
    ScaleY = Font->ScaleY;
  }
}

TOrlixGUIComponent::~TOrlixGUIComponent() {
  // Without a list there is nothing to unregister from, and GUI() would go through a null pointer.
  if (!List_) return;
  auto& items = List_->Components_;
  items.erase(std::remove(items.begin(), items.end(), this), items.end());
  // Runs while ID is still readable, so that the GUI can clear each place that holds it.
  List_->GUI()->ForgetComponent(this);
}

TOrlixGUI* TOrlixGUIComponent::GUI() const { return List_->GUI(); }

// A state outside 0 to 3 is ignored.
void TOrlixGUIComponent::SetStateImage(std::int32_t state, TImageListItem* image) {
  if (state >= 0 && state < 4) StateRecords[std::size_t(state)].Image = image;
}

void TOrlixGUIComponent::SetStatePattern(std::int32_t state, std::int32_t pattern) {
  if (state < 0 || state >= 4) return;
  StateRecords[std::size_t(state)].Pattern = pattern;
  // FirstPattern moves along with Pattern because ResetAnimations and looping go back to it;
  // setting Pattern alone would last only until the next reset.
  StateRecords[std::size_t(state)].FirstPattern = pattern;
}

// The back of the vector is drawn last, so it lies on top, and the hover test visits it last too.
void TOrlixGUIComponent::BringToFront() {
  auto& items = List_->Components_;
  auto it = std::find(items.begin(), items.end(), this);
  if (it == items.end()) return;
  items.erase(it);
  items.push_back(this);
}

void TOrlixGUIComponent::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TOrlixGUIComponent::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
  // Every state starts its animation afresh when the pointer comes or goes, so a finished one-shot
  // animation can play again.
  ResetAnimations();
}

void TOrlixGUIComponent::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
  ResetAnimations();
}

void TOrlixGUIComponent::Click() {
  if (OnClick) OnClick(this);
}

void TOrlixGUIComponent::Key(std::uint16_t& key, bool isChar) {
  if (OnKey) OnKey(this, key, isChar);
}

void TOrlixGUIComponent::ResetAnimations() {
  for (TGUIStateRecord& state : StateRecords) {
    // A reversed animation starts at its far end: with FirstPattern 4 and PatternCount 3 it begins
    // at 7 and counts down.
    state.Pattern = state.AnimReverse ? state.FirstPattern + state.PatternCount : state.FirstPattern;
    state.AnimDone = false;
  }
}

// Time is counted in calls, one for each draw, so a hidden component's animation stands still.
// With AnimSpeed 50 the pattern moves at every fifth call. A finished animation returns before the
// counter is touched.
void TOrlixGUIComponent::Animate(std::int32_t index) {
  TGUIStateRecord& state = StateRecords[std::size_t(index)];
  if (state.AnimDone) return;
  ++AnimCounter;
  if (AnimCounter < state.AnimSpeed / 10) return;
  AnimCounter = 0;
  // The last pattern is part of the run: forwards from FirstPattern 4 with PatternCount 3, the
  // patterns are 4, 5, 6 and 7, then 4 again when looping. Without looping, 7 stays and AnimDone
  // stops further steps.
  const std::int32_t last = state.FirstPattern + state.PatternCount;
  if (!state.AnimReverse) {
    ++state.Pattern;
    if (state.Pattern > last) {
      if (state.AnimLoop) {
        state.Pattern = state.FirstPattern;
      } else {
        state.Pattern = last;
        state.AnimDone = true;
      }
    }
  } else {
    --state.Pattern;
    if (state.Pattern <= state.FirstPattern) {
      if (state.AnimLoop) {
        state.Pattern = last;
      } else {
        state.Pattern = state.FirstPattern;
        state.AnimDone = true;
      }
    }
  }
}

// Hover goes before focus, and the left button turns a hover into a press wherever the button went
// down. A state without a picture falls back to normal, so a component needs no more than a normal
// picture to be seen in each state.
std::int32_t TOrlixGUIComponent::CurrentState() const {
  const TOrlixGUI* gui = GUI();
  std::int32_t state = gsNormal;
  if (gui->HoverID == ID) state = gui->LeftDown ? gsPressed : gsHover;
  else if (gui->FocusID == ID) state = gsHover;
  if (!StateRecords[std::size_t(state)].Image) state = gsNormal;
  return state;
}

void TOrlixGUIComponent::DrawStateImage() {
  const std::int32_t s = CurrentState();
  const TGUIStateRecord& state = StateRecords[std::size_t(s)];
  if (state.Image) {
    state.Image->DrawRect(TRect{0, 0, Width, Height}, ComponentDraw(*this, Angle, state.Color, state.Pattern, state.DrawMode));
  }
  // Animating after the draw lets the first pattern be seen before the counter can move it on. The
  // state index is the one just drawn, so the step belongs to the picture on screen.
  if (state.Animated) Animate(s);
}

// A button without a hover look shows the focus as its normal look lit once more, faintly.
void TOrlixGUIComponent::DrawFocusGlow() {
  const TGUIStateRecord& state = StateRecords[gsNormal];
  if (!state.Image) return;
  constexpr int kGlowAlpha = 96;
  constexpr std::int32_t kAdditiveByAlpha = 2;
  state.Image->DrawRect(TRect{0, 0, Width, Height},
                        ComponentDraw(*this, Angle, PackColor(kGlowAlpha, 255, 255, 255), state.Pattern, kAdditiveByAlpha));
}

void TOrlixGUIComponent::DrawOverlay(float angle) {
  const TGUIStateRecord& overlay = StateRecords[gsOverlay];
  if (!overlay.Image) return;
  overlay.Image->Draw(ComponentDraw(*this, angle, WithAlpha(overlay.Color), overlay.Pattern, overlay.DrawMode));
  if (overlay.Animated) Animate(gsOverlay);
}

void TOrlixGUIComponent::Draw() { DrawStateImage(); }

// ---- Button ----------------------------------------------------------------------------

TOrlixButton::TOrlixButton(TOrlixGUIList* list) : TOrlixGUIComponent(list), Caption(std::to_string(ID)) {}

void TOrlixButton::Click() { TOrlixGUIComponent::Click(); }

void TOrlixButton::Key(std::uint16_t& key, bool isChar) {
  TOrlixGUIComponent::Key(key, isChar);
  // Only the key press clicks. Space can also arrive as a typed character, and taking both would
  // click twice.
  if (!isChar && (key == VK_RETURN || key == VK_SPACE)) Click();
}

void TOrlixButton::Draw() {
  DrawStateImage();
  // With a hover picture CurrentState already shows the focus, so the glow is needed only when
  // that picture is absent.
  if (GUI()->FocusID == ID && !StateRecords[gsHover].Image) DrawFocusGlow();
  if (ShowOverlay) DrawOverlay(0.0f);
  if (!Font) return;
  const std::int32_t textWidth = NearestRound(double(Font->TextWidth(Caption)) * ScaleX);
  const std::int32_t textHeight = NearestRound(double(Font->TextHeight(Caption)) * ScaleY);
  // Caption sizes are scaled before centring. With X 100, Width 200, no offset and a scaled text
  // width of 80, a centred caption starts at 100 + 100 - 40 = 160; otherwise it starts a quarter
  // of the way in, at 150.
  const std::int32_t x = CenterCaption ? X + CaptionOffsetX + Width / 2 - textWidth / 2
                                       : X + CaptionOffsetX + Width / 4;
  const std::int32_t y = Y + CaptionOffsetY + Height / 2 - textHeight / 2;
  Font->TextOut(x, y, 0.0f, ScaleX, ScaleY, TextColor, Caption, 0);
}

// ---- Edit ------------------------------------------------------------------------------

TOrlixEdit::TOrlixEdit(TOrlixGUIList* list) : TOrlixGUIComponent(list) {
  if (Font) {
    ScaleX = Font->ScaleX;
    ScaleY = Font->ScaleY;
  }
}

// Clears the focus whichever component holds it. With -1, keys go to the component named by
// RestingFocusID, if there is one.
void TOrlixEdit::Unfocus() { GUI()->FocusID = -1; }

bool TOrlixEdit::Focused() const { return GUI()->FocusID == ID; }

void TOrlixEdit::Click() {
  TOrlixGUIComponent::Click();
  // Set after the click handler, so the edit ends up focused even when the handler moved the focus
  // elsewhere.
  GUI()->FocusID = ID;
}

void TOrlixEdit::Key(std::uint16_t& key, bool isChar) {
  TOrlixGUIComponent::Key(key, isChar);
  if (ReadOnly) return;
  // Read after the key handler, which may have changed Text. The clamp then keeps the caret inside
  // the text, as the erase and insert positions below require.
  const std::int32_t length = TextLength();
  CursorPos = std::clamp(CursorPos, 0, length);
  if (!isChar) {
    switch (key) {
      case VK_END: CursorPos = length; break;
      case VK_HOME: CursorPos = 0; break;
      case VK_LEFT: CursorPos = std::max(CursorPos - 1, 0); break;
      case VK_RIGHT: CursorPos = std::min(CursorPos + 1, length); break;
      case VK_DELETE:
        if (CursorPos < length) Text.erase(std::size_t(CursorPos), 1);
        break;
      default: break;
    }
    // Backspace is not handled as a key press: HandleMessage sends it a second time as a
    // character, and the branch below erases. Handling it here as well would remove two
    // characters.
    return;
  }
  if (key == VK_BACK) {
    if (CursorPos > 0) {
      Text.erase(std::size_t(CursorPos - 1), 1);
      --CursorPos;
    }
    return;
  }
  // Enter is no text, and a code above 255 would be cut to an unrelated byte by the cast below.
  if (key == VK_RETURN || key > 255) return;
  TypeCharacter(std::uint8_t(key));
}

void TOrlixEdit::TypeCharacter(std::uint8_t ch) {
  // A negative MaxLength means no limit; 0 lets nothing be typed.
  if (MaxLength >= 0 && TextLength() >= MaxLength) return;
  // Case is changed before the font is asked, so the font must hold the letter that will be
  // stored: under cfToUpper a typed 'a' needs 'A' in the font.
  if (CharFilter == cfToUpper) ch = ToUpper(ch);
  if (CharFilter == cfToLower) ch = ToLower(ch);
  if (CharFilter == cfUpperOnly && !IsUpperLetter(ch)) return;
  if (CharFilter == cfLowerOnly && !IsLowerLetter(ch)) return;
  if (CharFilter == cfDigitsOnly && !IsDigit(ch)) return;
  // A character the font does not list is refused, and without a font nothing can be typed.
  if (!Font || Font->Characters().find(char(ch)) == std::string::npos) return;
  Text.insert(std::size_t(CursorPos), 1, char(ch));
  ++CursorPos;
}

void TOrlixEdit::Draw() {
  DrawStateImage();
  const bool focused = Focused();
  if (Font) {
    const std::int32_t x = X + TextMargin;
    const std::int32_t y = Y + Height / 2 - std::int32_t(std::trunc(Font->CellHeight() * ScaleY)) / 2;
    if (Angle != 0.0f) {
      // The font turns text about its centre, which is set only for an angled edit. Other
      // components may use the same font, so both values go back to 0 after the text and caret are
      // drawn.
      Font->CenterX = float(std::int32_t(std::trunc(Width * ScaleX)) / 2);
      Font->CenterY = float(std::int32_t(std::trunc(Height * ScaleY)) / 2);
    }
    Font->TextOut(x, y, Angle, ScaleX, ScaleY, TextColor, Text, TextBlendMode);
    if (ShowCaret && focused) {
      // The caret stands after the width of the text before it. CursorPos is clamped again because
      // Text may have become shorter since the last key, and a start or length out of range must
      // not reach substr.
      const std::string before = Text.substr(0, std::size_t(std::clamp(CursorPos, 0, TextLength())));
      const std::int32_t w = Font->TextWidth(before);
      if (Angle == 0.0f) {
        Font->TextOut(x + NearestRound(double(w) * ScaleX), y, Angle, ScaleX, ScaleY, TextColor, Caret,
                      TextBlendMode);
      } else {
        // The caret's offset is turned with the text: at 90 degrees a width of 100 leaves x as it
        // is and moves the caret 100 pixels down.
        const double radians = double(Angle) * 3.14159265358979323846 / 180.0;
        const std::int32_t caretX = NearestRound(std::cos(radians) * NearestRound(w) + x);
        const std::int32_t caretY = y + NearestRound(std::sin(radians) * NearestRound(w));
        Font->TextOut(caretX, caretY, Angle, ScaleX, ScaleY, TextColor, Caret, TextBlendMode);
      }
    }
    Font->CenterX = 0.0f;
    Font->CenterY = 0.0f;
  }
  if (ShowOverlay || focused) DrawOverlay(Angle);
}

// ---- List ------------------------------------------------------------------------------

TOrlixGUIList::TOrlixGUIList(TOrlixGUI* gui) : GUI_(gui) { gui->Lists_.push_back(this); }

// The list must still know its GUI while the components go, because each destructor reaches the
// GUI through it. The list unregisters itself last.
TOrlixGUIList::~TOrlixGUIList() {
  // Each component takes itself out of Components_ as it goes.
  while (!Components_.empty()) delete Components_.back();
  GUI_->ForgetList(this);
}

void TOrlixGUIList::Add(TOrlixGUIComponent* component) { Components_.push_back(component); }

void TOrlixGUIList::BringToFront() {
  auto& lists = GUI_->Lists_;
  auto it = std::find(lists.begin(), lists.end(), this);
  if (it == lists.end()) return;
  lists.erase(it);
  lists.push_back(this);
}

void TOrlixGUIList::MouseMove() {
  if (!Enabled || !Visible) return;
  TOrlixGUI& gui = *GUI_;
  // A handler may free components; walk a copy and skip the ones that are gone.
  const std::vector<TOrlixGUIComponent*> items = Components_;
  for (TOrlixGUIComponent* item : items) {
    if (std::find(Components_.begin(), Components_.end(), item) == Components_.end()) continue;
    if (!item->Enabled || !item->Visible) continue;
    // Both edges count as inside: X 10 with Width 20 covers 10 to 30.
    const bool inside = gui.MouseX >= item->X && gui.MouseX <= item->X + item->Width && gui.MouseY >= item->Y &&
                        gui.MouseY <= item->Y + item->Height;
    if (inside) {
      // Where items overlap, the later one overwrites HoverID, so the hover ends on the one drawn
      // on top.
      gui.HoverID = item->ID;
      item->MouseOver();
      // Previous holds the hover from before this event, so a pointer resting on an item does not
      // enter it again. The focus moves first, so an enter handler already sees it.
      if (gui.Previous.HoverID != item->ID) {
        gui.HoverTakesFocus(item);
        item->MouseEnter();
      }
    } else if (gui.Previous.HoverID == item->ID) {
      item->MouseLeave();
    }
  }
}

void TOrlixGUIList::Draw() {
  if (!Visible) return;
  // Walks the live vector, unlike MouseMove: a Draw that adds, removes or reorders components
  // would invalidate the iteration.
  for (TOrlixGUIComponent* item : Components_)
    if (item->Visible) item->Draw();
}

// ---- GUI -------------------------------------------------------------------------------

TOrlixGUI::TOrlixGUI() = default;

// Lists go first, while the members that ForgetList and ForgetComponent touch are still alive. The
// hook captures this object and must not outlive it.
TOrlixGUI::~TOrlixGUI() {
  while (!Lists_.empty()) delete Lists_.back();
  if (Hooked_) Unhook();
}

// IDs index AllComponents_, so the counter and the vector must grow together. An ID is not handed
// out again.
std::int32_t TOrlixGUI::TakeID(TOrlixGUIComponent* component) {
  const std::int32_t id = NextID_++;
  AllComponents_.push_back(component);
  return id;
}

// A freed component must never be reached again through an ID the GUI still holds.
void TOrlixGUI::ForgetComponent(TOrlixGUIComponent* component) {
  const std::int32_t id = component->ID;
  // The slot is emptied, not erased, so that the IDs after it keep their index. Component then
  // returns null for the freed ID.
  if (id > 0 && id < std::int32_t(AllComponents_.size())) AllComponents_[std::size_t(id)] = nullptr;
  if (HoverID == id) HoverID = 0;
  if (PressedID == id) PressedID = -1;
  if (FocusID == id) FocusID = -1;
  if (Previous.HoverID == id) Previous.HoverID = 0;
  if (Previous.PressedID == id) Previous.PressedID = -1;
  if (Previous.FocusID == id) Previous.FocusID = -1;
  if (PressedBeforeDown_ == id) PressedBeforeDown_ = -1;
}

void TOrlixGUI::ForgetList(TOrlixGUIList* list) { Lists_.erase(std::remove(Lists_.begin(), Lists_.end(), list), Lists_.end()); }

TOrlixGUIComponent* TOrlixGUI::Component(std::int32_t id) const {
  if (id < 1 || id >= std::int32_t(AllComponents_.size())) return nullptr;
  return AllComponents_[std::size_t(id)];
}

void TOrlixGUI::Draw() {
  if (Background) Background->Draw(0.0f, 0.0f, -1);
  for (TOrlixGUIList* list : Lists_) list->Draw();
}

// The GUI's own clock goes before the application's; with neither, the time is 0.
std::uint32_t TOrlixGUI::Now() const {
  platform::IClock* clock = Clock ? Clock : Application().Clock;
  return clock ? clock->Milliseconds() : 0;
}

void TOrlixGUI::SavePrevious() {
  Previous.MouseX = MouseX;
  Previous.MouseY = MouseY;
  Previous.HoverID = HoverID;
  Previous.PressedID = PressedID;
  Previous.FocusID = FocusID;
  Previous.LeftDown = LeftDown;
  Previous.RightDown = RightDown;
  Previous.MiddleDown = MiddleDown;
}

void TOrlixGUI::SetClientSize(std::int32_t width, std::int32_t height) {
  ClientWidth_ = width;
  ClientHeight_ = height;
}

// While the client area is empty (a minimised window) the last scale stays.
void TOrlixGUI::ComputeMouseScale() {
  // A screen 800 wide in a client area 1600 wide gives 0.5, so client x 300 becomes screen x 150.
  // Without a screen the scale is 1.
  const std::int32_t screenWidth = OrlixScreen ? OrlixScreen->Width : 0;
  const std::int32_t screenHeight = OrlixScreen ? OrlixScreen->Height : 0;
  if (screenWidth == 0) MouseScaleX = 1.0f;
  else if (ClientWidth_ > 0) MouseScaleX = float(screenWidth) / float(ClientWidth_);
  if (screenHeight == 0) MouseScaleY = 1.0f;
  else if (ClientHeight_ > 0) MouseScaleY = float(screenHeight) / float(ClientHeight_);
}

void TOrlixGUI::MouseMoveMessage(std::int32_t x, std::int32_t y) {
  MouseX = NearestRound(double(x) * MouseScaleX);
  MouseY = NearestRound(double(y) * MouseScaleY);
  // No hover until a list finds one. Lists are visited in drawing order, so a hit in a later list
  // replaces an earlier one.
  HoverID = 0;
  ComputeMouseScale();
  const std::vector<TOrlixGUIList*> lists = Lists_;
  for (TOrlixGUIList* list : lists)
    if (std::find(Lists_.begin(), Lists_.end(), list) != Lists_.end()) list->MouseMove();
}

void TOrlixGUI::ButtonEvent(TGUIMouseButton button, bool down, bool isDouble) {
  if (HoverID < 1) return;
  TOrlixGUIComponent* component = Component(HoverID);
  if (!component) return;
  // HandleMessage changes the button flags before calling here, so the mask includes a button
  // going down and leaves out one going up.
  std::uint8_t shift = 0;
  if (LeftDown) shift |= ssLeft;
  if (RightDown) shift |= ssRight;
  if (MiddleDown) shift |= ssMiddle;
  if (isDouble) {
    component->DblClick();
  } else if (down) {
    if (component->OnMouseDown) component->OnMouseDown(this, button, shift, MouseX, MouseY);
  } else if (button == TGUIMouseButton::mbLeft && PressedID == HoverID) {
    component->Click();
  } else if (component->OnMouseUp) {
    component->OnMouseUp(this, button, shift, MouseX, MouseY);
  }
}

void TOrlixGUI::KeyEvent(std::uint16_t code, bool isChar) {
  // Keys go to the focused component, or to the resting one when there is no focus or it was
  // freed. A disabled list keeps its components from getting keys.
  TOrlixGUIComponent* component = FocusID > 0 ? Component(FocusID) : nullptr;
  if (!component) component = Component(RestingFocusID);
  if (!component || !component->List()->Enabled) return;
  component->Key(code, isChar);
}

bool TOrlixGUI::HandleMessage(const platform::TEvent& event) {
  using Kind = platform::TEvent::Kind;
  if (event.Type == Kind::MouseMove || event.Type == Kind::MouseDown || event.Type == Kind::MouseUp) {
    // Kept even for a move dropped by the interval below, so Refresh works from the newest
    // position.
    PointerX_ = event.X;
    PointerY_ = event.Y;
    PointerSeen_ = true;
  }
  switch (event.Type) {
    case Kind::MouseMove: {
      const std::uint32_t now = Now();
      // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFFFB to
      // 5 it is 10, and the move is accepted. MoveSeen_ lets the first move through at once.
      if (MoveSeen_ && now - LastMoveTime_ < kMouseMoveInterval) return false;
      MoveSeen_ = true;
      LastMoveTime_ = now;
      SavePrevious();
      MouseMoveMessage(event.X, event.Y);
      return true;
    }
    case Kind::MouseDown:
      SavePrevious();
      switch (event.Button) {
        case platform::TMouseButton::Left:
          LeftDown = true;
          PressedBeforeDown_ = PressedID;
          // A press on empty ground stores 0, which matches no component, so dragging onto a
          // button and releasing there is no click.
          PressedID = HoverID;
          ButtonEvent(TGUIMouseButton::mbLeft, true, false);
          break;
        case platform::TMouseButton::Right:
          RightDown = true;
          ButtonEvent(TGUIMouseButton::mbRight, true, false);
          break;
        case platform::TMouseButton::Middle:
          MiddleDown = true;
          ButtonEvent(TGUIMouseButton::mbMiddle, true, false);
          break;
      }
      return true;
    case Kind::MouseUp:
      SavePrevious();
      switch (event.Button) {
        case platform::TMouseButton::Left:
          LeftDown = false;
          ButtonEvent(TGUIMouseButton::mbLeft, false, false);
          // Cleared only after ButtonEvent, which compares it with HoverID to recognise a click.
          PressedID = -1;
          break;
        case platform::TMouseButton::Right:
          RightDown = false;
          ButtonEvent(TGUIMouseButton::mbRight, false, false);
          break;
        case platform::TMouseButton::Middle:
          MiddleDown = false;
          ButtonEvent(TGUIMouseButton::mbMiddle, false, false);
          break;
      }
      return true;
    case Kind::MouseDoubleClick:
      // The platform reports the second press as a press followed by this event; a double
      // click stands in for that press, so the press's PressedID is taken back and the
      // release that follows is no click.
      if (event.Button != platform::TMouseButton::Left) return true;
      SavePrevious();
      PressedID = PressedBeforeDown_;
      LeftDown = true;
      ButtonEvent(TGUIMouseButton::mbLeft, true, true);
      return true;
    case Kind::Text: {
      // The cast keeps bytes above 127 positive: 0xE0 arrives as 224, where a signed char would
      // widen to 0xFFE0 and the edit would drop it.
      for (const char ch : Utf8ToCp1251(event.Text)) KeyEvent(std::uint8_t(ch), true);
      return true;
    }
    case Kind::KeyDown:
      // The code is narrowed to 16 bits below; a larger one would turn into some other key.
      if (event.Key < 0 || event.Key > 0xFFFF) return false;
      // A held Enter or Space clicks once.
      if (event.Repeat && (event.Key == VK_RETURN || event.Key == VK_SPACE)) return false;
      // The key reaches the component focused now, before NavigationKey may move the focus.
      KeyEvent(std::uint16_t(event.Key), false);
      NavigationKey(event.Key);
      // Backspace types a character as well, repeats included.
      if (event.Key == VK_BACK) KeyEvent(VK_BACK, true);
      return false;
    default:
      return false;
  }
}

// Replays the last pointer position, so components that appeared or moved under a resting pointer
// get their hover. It bypasses the move interval and does nothing until a pointer event has given
// a position.
void TOrlixGUI::Refresh() {
  if (!PointerSeen_) return;
  SavePrevious();
  MouseMoveMessage(PointerX_, PointerY_);
}

// An edit keeps the focus while the pointer wanders, so that typing goes on where it started.
void TOrlixGUI::HoverTakesFocus(TOrlixGUIComponent* component) {
  if (dynamic_cast<TOrlixEdit*>(Component(FocusID))) return;
  FocusID = component->ID;
}

std::vector<TOrlixGUIComponent*> TOrlixGUI::FocusOrder() const {
  std::vector<TOrlixGUIComponent*> items;
  for (const TOrlixGUIList* list : Lists_) {
    if (!list->Enabled || !list->Visible) continue;
    for (TOrlixGUIComponent* item : list->Components())
      if (item->Enabled && item->Visible) items.push_back(item);
  }
  auto middleY = [](const TOrlixGUIComponent* c) { return c->Y + c->Height / 2; };
  // Sorting by middle comes first and rows are cut afterwards, because a single comparison
  // treating near middles as equal would not be a consistent order.
  std::stable_sort(items.begin(), items.end(),
                   [&](const TOrlixGUIComponent* a, const TOrlixGUIComponent* b) { return middleY(a) < middleY(b); });
  // Items whose middles lie within a row's height of the row's first item share its row,
  // left to right.
  constexpr std::int32_t kRowSpread = 24;
  for (std::size_t first = 0; first < items.size();) {
    // Each middle is measured from the row's first item, not from its neighbour: 100, 110 and 130
    // give a row of the first two, since 130 is 30 away from 100.
    std::size_t end = first + 1;
    while (end < items.size() && middleY(items[end]) - middleY(items[first]) <= kRowSpread) ++end;
    std::stable_sort(items.begin() + std::ptrdiff_t(first), items.begin() + std::ptrdiff_t(end),
                     [](const TOrlixGUIComponent* a, const TOrlixGUIComponent* b) { return a->X < b->X; });
    first = end;
  }
  return items;
}

void TOrlixGUI::MoveFocus(std::int32_t step) {
  const std::vector<TOrlixGUIComponent*> items = FocusOrder();
  if (items.empty()) return;
  const std::int32_t count = std::int32_t(items.size());
  // Stays -1 when the focused item is hidden, disabled or gone. Otherwise the step wraps round:
  // with 5 items, going back from 0 gives (-1 % 5 + 5) % 5 = 4.
  std::int32_t at = -1;
  for (std::int32_t i = 0; i < count; ++i)
    if (items[std::size_t(i)]->ID == FocusID) at = i;
  // From no focus the first step lands on the first item, or the last going back.
  const std::int32_t next = at < 0 ? (step > 0 ? 0 : count - 1) : ((at + step) % count + count) % count;
  FocusID = items[std::size_t(next)]->ID;
}

// Up and Down (and W, S) step through the items in screen order; so do Left and Right, except
// in an edit, where they move the caret and W and S are letters.
void TOrlixGUI::NavigationKey(int key) {
  const bool inEdit = dynamic_cast<TOrlixEdit*>(Component(FocusID)) != nullptr;
  switch (key) {
    case VK_UP: MoveFocus(-1); break;
    case VK_DOWN: MoveFocus(1); break;
    case VK_W:
    case VK_LEFT:
      if (!inEdit) MoveFocus(-1);
      break;
    case VK_S:
    case VK_RIGHT:
      if (!inEdit) MoveFocus(1);
      break;
    default: break;
  }
}

void TOrlixGUI::Hook() {
  // Replaces whatever hook was set. The lambda holds a bare pointer to this GUI, valid only until
  // Unhook or destruction.
  Application().MessageHook = [this](const platform::TEvent& event) { return HandleMessage(event); };
  Hooked_ = true;
}

void TOrlixGUI::Unhook() {
  // Only a GUI that set the hook clears it, so an unhooked one leaves another's in place.
  if (Hooked_) Application().MessageHook = nullptr;
  Hooked_ = false;
}

void TOrlixGUI::DeviceRestored() {
  // Hooks once, and only with a screen. Releasing the device takes the hook away, so the GUI gets
  // no events through it until the device is back.
  if (OrlixScreen && !Hooked_) Hook();
  ComputeMouseScale();
}

void TOrlixGUI::DeviceReleased() { Unhook(); }

}  // namespace orlix
