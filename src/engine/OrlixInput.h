// Keyboard, mouse and game controllers reduced to 32 on/off states each (up, down, left, right
// and buttons 1-28) plus the mouse's relative movement, read once per tick with Update.
// SDL stands in for the device layer; codes of the keyboard's Assigns are PC scan codes. The
// joysticks read the pad the window's events describe, the one way the game reads a pad.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/OrlixScreen.h"
#include "platform/Platform.h"

namespace orlix {

class TOrlixInput;

// Bit 0 up, 1 down, 2 left, 3 right, 4 + n button n + 1.
using TInputStates = std::uint32_t;
enum : TInputStates { isUp = 1u << 0, isDown = 1u << 1, isLeft = 1u << 2, isRight = 1u << 3 };
constexpr TInputStates InputButton(int number) { return number >= 1 && number <= 28 ? 1u << (3 + number) : 0u; }

class TCustomInput {
 public:
  explicit TCustomInput(TOrlixInput* owner) : Owner_(owner) {}
  virtual ~TCustomInput() = default;
  TCustomInput(const TCustomInput&) = delete;
  TCustomInput& operator=(const TCustomInput&) = delete;

  TInputStates States = 0;
  TInputStates Pressed = 0;
  TInputStates PreviousStates = 0;
  bool Initialized() const { return Initialized_; }
  bool Enabled() const { return Enabled_; }
  bool ForegroundOnly() const { return ForegroundOnly_; }
  bool Exclusive() const { return Exclusive_; }
  void SetEnabled(bool value);
  void SetForegroundOnly(bool value);
  void SetExclusive(bool value);

  virtual void Initialize() { Finalize(); }
  void Finalize();
  void Acquire();
  void Update();
  // Copies the published settings (assigning one device property to another).
  virtual void Assign(const TCustomInput& source);

 protected:
  TOrlixInput* Owner_;
  bool Initialized_ = false;
  bool Enabled_ = false;
  bool ForegroundOnly_ = true;
  bool Exclusive_ = false;
  bool Acquired_ = false;
  // Reads the device into `states`; false when the read failed (lost or no device).
  virtual bool Read(TInputStates& states) = 0;
  virtual void Release() {}
  bool InputAvailable() const;  // the device layer exists (the owner is initialised)
  bool HasFocus() const;
};

class TKeyboard final : public TCustomInput {
 public:
  explicit TKeyboard(TOrlixInput* owner);
  std::array<std::int32_t, 32> Assigns{};
  // The 128-byte form property (32 little-endian codes); "Assigns2" reads into the same array.
  bool ReadAssigns(const std::uint8_t* data, std::size_t size);
  std::vector<std::uint8_t> WriteAssigns() const;
  void Initialize() override;
  void Assign(const TCustomInput& source) override;
  // The SDL scancode that stands for a PC scan code; 0 when none.
  static int ScancodeFromDik(int dik);

 protected:
  bool Read(TInputStates& states) override;
};

class TMouse final : public TCustomInput {
 public:
  explicit TMouse(TOrlixInput* owner);
  std::int32_t X() const { return X_; }
  std::int32_t Y() const { return Y_; }
  std::int32_t Z() const { return Z_; }
  void Initialize() override;
  // The wheel reaches SDL only as events; whoever sees them passes them on.
  void AddWheel(std::int32_t delta) { PendingZ_ += delta; }

 protected:
  bool Read(TInputStates& states) override;

 private:
  std::int32_t X_ = 0, Y_ = 0, Z_ = 0, PendingZ_ = 0;
};

class TJoystick final : public TCustomInput {
 public:
  explicit TJoystick(TOrlixInput* owner);
  ~TJoystick() override;
  bool Autocenter() const { return Autocenter_; }
  void SetAutocenter(bool value) { Autocenter_ = value; }
  bool ForceFeedback() const { return ForceFeedback_; }
  std::int32_t ButtonCount() const { return ButtonCount_; }
  std::int32_t AxesCount() const { return AxesCount_; }
  std::int32_t DeviceIndex() const { return DeviceIndex_; }
  void SetDeviceIndex(std::int32_t index);
  const std::string& ProductName() const { return ProductName_; }
  bool Found() const { return Found_; }

  // Per byte offset 0-79 of the standard joystick state; 0 outside.
  std::int32_t Range(std::int32_t offset) const;
  void SetRange(std::int32_t offset, std::int32_t value);  // negative becomes 0
  std::int32_t DeadZone(std::int32_t offset) const;
  void SetDeadZone(std::int32_t offset, std::int32_t value);  // clamped to 0-100
  std::int32_t RangeX() const { return Range(0); }
  std::int32_t RangeY() const { return Range(4); }
  std::int32_t RangeZ() const { return Range(8); }
  void SetRangeX(std::int32_t v) { SetRange(0, v); }
  void SetRangeY(std::int32_t v) { SetRange(4, v); }
  void SetRangeZ(std::int32_t v) { SetRange(8, v); }
  std::int32_t DeadZoneX() const { return DeadZone(0); }
  std::int32_t DeadZoneY() const { return DeadZone(4); }
  std::int32_t DeadZoneZ() const { return DeadZone(8); }
  void SetDeadZoneX(std::int32_t v) { SetDeadZone(0, v); }
  void SetDeadZoneY(std::int32_t v) { SetDeadZone(4, v); }
  void SetDeadZoneZ(std::int32_t v) { SetDeadZone(8, v); }

  void Initialize() override;
  void Assign(const TCustomInput& source) override;
  // Axis position after range and dead zone: -range..range.
  static std::int32_t ScaleAxis(std::int32_t raw, std::int32_t range, std::int32_t deadZone);

 protected:
  bool Read(TInputStates& states) override;

 private:
  bool Autocenter_ = true;
  bool ForceFeedback_ = false;
  std::int32_t ButtonCount_ = 0, AxesCount_ = 0;
  std::int32_t DeviceIndex_ = 0;
  std::string ProductName_;
  bool Found_ = false;
  std::array<std::int32_t, 80> Ranges_{};
  std::array<std::int32_t, 80> DeadZones_{};
};

class TOrlixInput final : public IOrlixDeviceClient {
 public:
  TOrlixInput();
  ~TOrlixInput() override;
  TOrlixInput(const TOrlixInput&) = delete;
  TOrlixInput& operator=(const TOrlixInput&) = delete;

  std::function<void(TOrlixInput*)> OnKeyboard, OnMouse, OnJoystick;
  bool Initialized() const { return Initialized_; }
  TKeyboard& Keyboard() { return *Keyboard_; }
  TMouse& Mouse() { return *Mouse_; }
  TJoystick& Joystick() { return *Joysticks_.front(); }
  const std::vector<std::unique_ptr<TJoystick>>& Joysticks() const { return Joysticks_; }

  void Initialize();
  void Finalize();
  void Update();
  // The window's messages that concern the devices: activation re-acquires them all, and the
  // pad's events keep the pad the joysticks read. The form passes its events on. True when
  // the event changed the pad.
  bool WindowMessage(const platform::TEvent& event);
  // What the game controllers hold now, from their events.
  const platform::TPadState& Pad() const { return Pad_; }
  void AcquireAll();

  TKind ClientKind() const override { return TKind::Input; }
  void DeviceRestored() override { Initialize(); }
  void DeviceReleased() override {}

 private:
  bool Initialized_ = false;
  platform::TPadState Pad_;
  std::unique_ptr<TKeyboard> Keyboard_;
  std::unique_ptr<TMouse> Mouse_;
  std::vector<std::unique_ptr<TJoystick>> Joysticks_;
  friend class TCustomInput;
};

// Attached game controllers, in the system's order.
int GameControllerCount();

}  // namespace orlix
