// A small retained-mode GUI drawn on the screen: image buttons with captions and single-line
// edit boxes, grouped into lists. It takes the mouse and keyboard from the application's
// message hook, tracks hover, press and focus by component ID and raises the events.
//
// Ownership follows the components' owners: lists and components are made with new, the GUI
// deletes its lists and a list its components; deleting one early takes it out of its owner.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/OrlixScreen.h"
#include "engine/OrlixTypes.h"

namespace platform {
struct TEvent;
class IClock;
}  // namespace platform

namespace orlix {

class TOrlixGUI;
class TOrlixGUIList;
class TOrlixGUIComponent;
class TOrlixBitmapFont;
class TImageListItem;

enum class TGUIMouseButton { mbLeft = 0, mbRight = 1, mbMiddle = 2 };
// Shift set of a mouse event: the buttons that are down.
enum TGUIShiftBits : std::uint8_t { ssLeft = 1, ssRight = 2, ssMiddle = 4 };

using TGUINotifyEvent = std::function<void(TOrlixGUIComponent* sender)>;
// The sender of the mouse events is the GUI, not the component.
using TGUIMouseEvent =
    std::function<void(TOrlixGUI* sender, TGUIMouseButton button, std::uint8_t shift, std::int32_t x, std::int32_t y)>;
using TGUIKeyEvent = std::function<void(TOrlixGUIComponent* sender, std::uint16_t& key, bool isChar)>;

// One of a component's four looks: 0 normal, 1 hover, 2 pressed, 3 overlay.
struct TGUIStateRecord {
  TImageListItem* Image = nullptr;
  std::int32_t Pattern = -1;  // -1: the whole image
  bool Animated = false;
  std::int32_t FirstPattern = -1;
  std::int32_t PatternCount = 0;  // frames beyond the first
  std::int32_t AnimSpeed = 0;
  bool AnimLoop = true;
  bool AnimReverse = false;
  bool AnimDone = false;
  TColor32 Color = 0xFFFFFFFF;
  std::int32_t DrawMode = 0;
};

enum : std::int32_t { gsNormal = 0, gsHover = 1, gsPressed = 2, gsOverlay = 3 };

class TOrlixGUIComponent {
 public:
  explicit TOrlixGUIComponent(TOrlixGUIList* list);
  virtual ~TOrlixGUIComponent();
  TOrlixGUIComponent(const TOrlixGUIComponent&) = delete;
  TOrlixGUIComponent& operator=(const TOrlixGUIComponent&) = delete;

  const std::int32_t ID;
  TOrlixGUIList* List() const { return List_; }
  TOrlixGUI* GUI() const;

  std::string Name;
  bool Visible = true;
  bool Enabled = true;
  std::int32_t X = 0, Y = 0;
  std::int32_t Width = 20, Height = 15;
  std::array<TGUIStateRecord, 4> StateRecords{};
  bool MirrorY = false, MirrorX = false;
  TOrlixBitmapFont* Font = nullptr;
  TColor32 TextColor = 0xFFFFFFFF;
  float CharAngle = 0.0f;
  float ScaleX = 1.0f, ScaleY = 1.0f;
  float Angle = 0.0f;
  bool ShowOverlay = false;
  std::int32_t AnimCounter = 0;

  TGUINotifyEvent OnClick, OnDblClick, OnMouseEnter, OnMouseLeave;
  TGUIMouseEvent OnMouseDown, OnMouseUp;
  TGUIKeyEvent OnKey;

  void SetX(std::int32_t value) { X = value; }
  void SetY(std::int32_t value) { Y = value; }
  void SetWidth(std::int32_t value) { Width = value; }
  void SetHeight(std::int32_t value) { Height = value; }
  void SetStateImage(std::int32_t state, TImageListItem* image);
  // Sets both Pattern and FirstPattern of the state.
  void SetStatePattern(std::int32_t state, std::int32_t pattern);
  void BringToFront();

  virtual void DblClick();
  virtual void MouseEnter();
  virtual void Click();
  virtual void Key(std::uint16_t& key, bool isChar);
  virtual void MouseOver() {}
  virtual void MouseLeave();
  virtual void Draw();

  // Pattern back to the first (last when reversed) frame in all four states.
  void ResetAnimations();
  void Animate(std::int32_t state);

 protected:
  // The state image for this frame: hover and pressed when they have an image, else normal.
  std::int32_t CurrentState() const;
  void DrawStateImage();
  void DrawFocusGlow();
  void DrawOverlay(float angle);

 private:
  TOrlixGUIList* List_;
  friend class TOrlixGUIList;
};

class TOrlixButton : public TOrlixGUIComponent {
 public:
  explicit TOrlixButton(TOrlixGUIList* list);
  std::string Caption;  // the ID in decimal until set
  bool CenterCaption = true;
  std::int32_t CaptionOffsetY = 0, CaptionOffsetX = 0;

  void Click() override;
  void Key(std::uint16_t& key, bool isChar) override;
  void Draw() override;
};

// CharFilter values; the letters are those of code page 1252 (A-Z, a-z, Ä Ñ Ö Ü ä ñ ö ü).
enum : std::uint8_t { cfNone = 0, cfUpperOnly = 1, cfLowerOnly = 2, cfDigitsOnly = 3, cfToUpper = 4, cfToLower = 5 };

class TOrlixEdit : public TOrlixGUIComponent {
 public:
  explicit TOrlixEdit(TOrlixGUIList* list);
  std::int32_t MaxLength = -1;  // -1: no limit
  bool ReadOnly = false;
  std::uint8_t CharFilter = cfNone;
  std::string Text;  // code page 1251
  std::int32_t CursorPos = 0;
  std::int32_t TextBlendMode = 0;
  std::int32_t TextMargin = 5;
  std::string Caret = "_";
  bool ShowCaret = true;

  void Unfocus();
  std::int32_t TextLength() const { return std::int32_t(Text.size()); }
  bool Focused() const;

  void Click() override;
  void Key(std::uint16_t& key, bool isChar) override;
  void Draw() override;

 private:
  void TypeCharacter(std::uint8_t ch);
};

class TOrlixGUIList {
 public:
  explicit TOrlixGUIList(TOrlixGUI* gui);
  virtual ~TOrlixGUIList();
  TOrlixGUIList(const TOrlixGUIList&) = delete;
  TOrlixGUIList& operator=(const TOrlixGUIList&) = delete;

  std::string Name;
  bool Enabled = true;
  bool Visible = true;
  TOrlixGUI* GUI() const { return GUI_; }
  const std::vector<TOrlixGUIComponent*>& Components() const { return Components_; }

  virtual void MouseMove();  // hit test against the GUI's cursor
  virtual void Add(TOrlixGUIComponent* component);
  virtual void Draw();
  void BringToFront();

 private:
  std::vector<TOrlixGUIComponent*> Components_;  // owned
  TOrlixGUI* GUI_;
  friend class TOrlixGUIComponent;
};

// Mouse fields copied before every mouse message.
struct TGUIMouseState {
  std::int32_t MouseX = 0, MouseY = 0;
  std::int32_t HoverID = -1, PressedID = 0, FocusID = 0;
  bool LeftDown = false, RightDown = false, MiddleDown = false;
};

class TOrlixGUI final : public IOrlixDeviceClient {
 public:
  TOrlixGUI();
  ~TOrlixGUI() override;
  TOrlixGUI(const TOrlixGUI&) = delete;
  TOrlixGUI& operator=(const TOrlixGUI&) = delete;

  TOrlixScreen* OrlixScreen = nullptr;
  TOrlixBitmapFont* OrlixBitmapFont = nullptr;
  TImageListItem* Background = nullptr;
  std::int32_t MouseX = 0, MouseY = 0;
  std::int32_t HoverID = -1;
  std::int32_t PressedID = 0;
  std::int32_t FocusID = 0;
  // The component keys go to while none has the focus: a screen's first choice, answering
  // Enter before the focus is shown. Navigation from no focus starts as before.
  std::int32_t RestingFocusID = 0;
  bool LeftDown = false, RightDown = false, MiddleDown = false;
  TGUIMouseState Previous;
  // Time source of the mouse-move throttle; null: the application's clock.
  platform::IClock* Clock = nullptr;

  const std::vector<TOrlixGUIList*>& Lists() const { return Lists_; }
  std::int32_t NextID() const { return NextID_; }
  bool Hooked() const { return Hooked_; }
  // The component with this ID, or null (none, or destroyed).
  TOrlixGUIComponent* Component(std::int32_t id) const;

  void Draw();
  // Hover from where the pointer is now, moved or not: a component that came under a resting
  // pointer is hovered and takes its click. Called once a frame.
  void Refresh();
  // The visible, enabled components of the shown lists in screen order: rows top to bottom,
  // each left to right. Keyboard focus steps through them.
  std::vector<TOrlixGUIComponent*> FocusOrder() const;
  // Moves the focus `step` places along FocusOrder, wrapping around.
  void MoveFocus(std::int32_t step);

  // The application-wide hook: true when the event is consumed (it then misses the form).
  bool HandleMessage(const platform::TEvent& event);
  void Hook();
  void Unhook();

  // The area mouse events are measured in (the window's client area in picture pixels).
  void SetClientSize(std::int32_t width, std::int32_t height);
  void ComputeMouseScale();

  TKind ClientKind() const override { return TKind::GUI; }
  void DeviceRestored() override;
  void DeviceReleased() override;

 private:
  std::vector<TOrlixGUIList*> Lists_;  // owned
  std::vector<TOrlixGUIComponent*> AllComponents_{nullptr};  // index = ID; slot 0 is the GUI
  bool Hooked_ = false;
  std::int32_t NextID_ = 1;
  std::int32_t ClientWidth_ = 800, ClientHeight_ = 600;
  bool MoveSeen_ = false;
  std::uint32_t LastMoveTime_ = 0;
  std::int32_t PressedBeforeDown_ = 0;
  std::int32_t PointerX_ = 0, PointerY_ = 0;  // the last mouse event's place, throttled or not
  bool PointerSeen_ = false;

  std::uint32_t Now() const;
  void SavePrevious();
  void MouseMoveMessage(std::int32_t x, std::int32_t y);
  void ButtonEvent(TGUIMouseButton button, bool down, bool isDouble);
  void KeyEvent(std::uint16_t code, bool isChar);
  void NavigationKey(int key);
  void HoverTakesFocus(TOrlixGUIComponent* component);
  std::int32_t TakeID(TOrlixGUIComponent* component);
  void ForgetComponent(TOrlixGUIComponent* component);
  void ForgetList(TOrlixGUIList* list);

  friend class TOrlixGUIComponent;
  friend class TOrlixGUIList;
};

// Screen size over the client size the mouse is measured in; 1 when the screen's size is 0.
extern float MouseScaleX, MouseScaleY;

}  // namespace orlix
