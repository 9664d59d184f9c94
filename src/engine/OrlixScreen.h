// The screen owns the drawing device: creation, frames, blend state, the screen-wide
// transform and colour, lost devices and full-screen switching. The renderer holds one quad.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/OrlixDevice.h"

namespace platform {
class IWindow;
}

namespace orlix {

class TOrlixScreen;
class TOrlixImageList;
class TFpsCounter;

enum class TPoolType { plManaged, plDefault };
enum class TRenderMode { rmHardware, rmReference, rmSoftware };

// Engine components that hold device resources; the screen calls them in the form's order.
class IOrlixDeviceClient {
 public:
  enum class TKind { ImageList, TextFont, BitmapFont, GUI, Input, Other };
  virtual ~IOrlixDeviceClient() = default;
  virtual TKind ClientKind() const = 0;
  virtual void DeviceRestored() = 0;  // rebuild resources on the new device
  virtual void DeviceReleased() = 0;  // let go of them before a reset or release
  // The screen is going away: forget it. (A client going first takes itself out of Components.)
  virtual void ScreenRemoved(TOrlixScreen* screen) { (void)screen; }
};

// Makes the device for the screen's window. The real one picks OpenGL, the software
// rasterizer or the null device; tests install their own.
using TDeviceFactory =
    std::function<std::unique_ptr<IOrlixDevice>(TDeviceType type, const TPresentParameters& params, std::string& error)>;

class TOrlixRenderer {
 public:
  TOrlixRenderer();
  std::array<float, 8> StoredUV{};
  bool MirrorY = false, MirrorX = false;
  IOrlixDevice* Device = nullptr;
  TOrlixScreen* Screen = nullptr;
  std::array<TVertex, 4> Vertices{};

  void SetScreen(TOrlixScreen* screen) { Screen = screen; }
  void Reset();
  void SetPositions(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
  void SetUV(float u1, float v1, float u2, float v2, float u3, float v3, float u4, float v4);
  void SetMirrorY(bool value);
  void SetMirrorX(bool value);
  void SetColors(TColor32 c1, TColor32 c2, TColor32 c3, TColor32 c4);
  void SetTexture(const TTexturePtr& texture);
  void Rotate(float pivotX, float pivotY, float angle);
  void Transform(float pivotX, float pivotY, float angle, float scaleX, float scaleY);
  void Draw();
};

class TOrlixScreen {
 public:
  TOrlixScreen();
  ~TOrlixScreen();

  // Published properties.
  TPoolType Pool = TPoolType::plManaged;
  float ScaleX = 1.0f, ScaleY = 1.0f;
  std::int32_t CenterX = 0, CenterY = 0;
  std::int32_t OffsetX = 0, OffsetY = 0;
  float Rotation = 0.0f;
  bool ShowMouseCursor = true;
  TRenderMode RenderMode = TRenderMode::rmHardware;
  std::int32_t Width = 800, Height = 600;
  bool ZBuffer = true;
  bool FullScreen = false;
  bool VSYNC = false;
  bool BackBufferAccess = false;
  std::int32_t BBCount = 0;
  std::function<void()> OnCreate, OnDestroy, OnInit, OnUnInit;

  void SetBpp(std::int32_t value);
  std::int32_t Bpp() const { return Bpp_; }
  void SetFrequency(std::uint32_t value);
  std::uint32_t Frequency() const { return Frequency_; }
  void SetRed(std::uint8_t v);
  void SetGreen(std::uint8_t v);
  void SetBlue(std::uint8_t v);
  void SetAlpha(std::uint8_t v);
  std::uint8_t Red() const { return Red_; }
  std::uint8_t Green() const { return Green_; }
  std::uint8_t Blue() const { return Blue_; }
  std::uint8_t Alpha() const { return Alpha_; }
  TColor32 ScreenColor() const { return ScreenColor_; }

  IOrlixDevice* Device() const { return Device_.get(); }
  platform::IWindow* Window = nullptr;
  TDeviceFactory DeviceFactory;
  // Device clients in the form's component order (image lists, fonts, GUI, input).
  std::vector<IOrlixDeviceClient*> Components;
  // Counts the presented frames and shows their rate over each picture; null: none.
  TFpsCounter* FpsCounter = nullptr;

  void Initialize();
  void CreateDevice();
  void Clear(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
  void BeginScene();
  void EndScene();
  void ToggleFullScreen();
  std::int32_t Reset();
  void Release();
  void SetDrawMode(std::int32_t mode);
  std::int32_t CurrentDrawMode() const { return CurrentDrawMode_; }
  void SetLinearFilter(bool linear);
  bool LinearFilter() const { return LinearFilter_; }
  void UploadVertices(TVertex* vertices, int count);
  void RestoreAll();
  void FinalizeAll();
  void RemoveComponent(IOrlixDeviceClient* client);
  bool Initialized() const { return Initialized_; }
  bool Active() const { return Active_; }
  bool InScene() const { return InScene_; }
  // A frame that owes its time to a late schedule leaves its device work out: no clear, no
  // scene, no draws, no present. Everything else the frame does runs as ever.
  void SetDrawingSkipped(bool skipped);
  bool DrawingSkipped() const { return DrawingSkipped_; }
  const TPresentParameters& PresentParameters() const { return PresentParameters_; }
  const TDeviceCaps& Caps() const { return Caps_; }
  // The modes a full-screen back buffer may take; any other falls back to 800 x 600.
  static bool IsSupportedMode(std::int32_t width, std::int32_t height);

 private:
  std::unique_ptr<IOrlixDevice> Device_;
  std::int32_t Bpp_ = 16;
  std::uint32_t Frequency_ = 0;
  std::uint8_t Red_ = 255, Green_ = 255, Blue_ = 255, Alpha_ = 255;
  TColor32 ScreenColor_ = 0xFFFFFFFF;
  bool LinearFilter_ = false;
  TGammaRamp GammaRamp_{};
  TRenderStates SavedStates_;
  std::int32_t CurrentDrawMode_ = 0;
  bool Initialized_ = false, Active_ = false, InScene_ = false;
  bool DrawingSkipped_ = false;
  TDeviceCaps Caps_;
  TPresentParameters PresentParameters_;

  void FillPresentParameters();
  void ApplyWindowMode();
  void SetDefaultStates();
  void CreateVertexBuffer();
  std::unique_ptr<IOrlixDevice> MakeDevice(TDeviceType type);
  void NotifyClients(bool restored, std::initializer_list<IOrlixDeviceClient::TKind> kinds);
};

// Fatal and other engine errors: a box with the code's text, then, for fatal ones,
// "This application will now exit." and exit code 1.
enum class TErrorKind { Fatal, Switching, Warning };
void ReportError(TErrorKind kind, std::uint32_t code);
std::string ErrorText(std::uint32_t code);

// Engine error codes (the engine's own numbers) and the two system ones with their own text.
constexpr std::uint32_t kErrNoDirect3D = 0x82000001;
constexpr std::uint32_t kErrNoCompatibleDevices = 0x08200003;
constexpr std::uint32_t kErrNoWindowableDevices = 0x08200004;
constexpr std::uint32_t kErrNoHardwareDevice = 0x82000005;
constexpr std::uint32_t kErrHalNotCompatible = 0x82000006;
constexpr std::uint32_t kErrNoWindowedHal = 0x82000007;
constexpr std::uint32_t kErrNoDesktopHal = 0x82000008;
constexpr std::uint32_t kErrNoHalThisMode = 0x82000009;
constexpr std::uint32_t kErrNonZeroRefCount = 0x8200000A;
constexpr std::uint32_t kErrResetFailed = 0x8200000C;
constexpr std::uint32_t kErrOutOfMemory = 0x8007000E;
constexpr std::uint32_t kErrOutOfVideoMemory = 0x8876017C;
constexpr std::uint32_t kErrGeneric = 0x80004005;

// How a fatal error ends the program; tests replace it so that the process survives.
using TExitHandler = std::function<void(int code)>;
void SetExitHandler(TExitHandler handler);  // empty: std::exit

}  // namespace orlix
