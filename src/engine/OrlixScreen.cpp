/*
 * Keeps one drawing device alive through creation, loss, full-screen switches and release, and
 * sends textured quads to it. CreateDevice sets default states, makes the vertex buffer and then
 * lets the registered clients rebuild their resources; Reset and Release tell the clients to let
 * go before the device changes. A frame runs from BeginScene to EndScene, and in between a
 * renderer's Draw passes its four vertices through the screen's UploadVertices, which applies the
 * screen-wide colour, scale, rotation and offset. The blend mode and the filter are kept twice, in
 * the device's states and in the screen's own fields, and the two have to agree.
 */
#include "engine/OrlixScreen.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <vector>
#include <numbers>

#include <SDL.h>

#include "engine/FpsCounter.h"
#include "platform/Platform.h"

namespace orlix {

namespace {

constexpr int kVertexBufferSize = 32768;  // vertices: 917504 bytes of 28-byte vertices

// A function-local static is built at the first call, so a handler can be installed even while
// other globals are still being constructed.
TExitHandler& ExitHandler() {
  static TExitHandler handler;
  return handler;
}

// An installed handler may return, so code after a fatal ReportError still has to leave its
// function by itself.
void ExitProgram(int code) {
  if (ExitHandler()) ExitHandler()(code);
  else std::exit(code);
}

struct TBlendPair {
  TBlend Source, Destination;
};

// The draw modes as (source, destination) blend factors; every other mode blends as 0.
constexpr TBlendPair kDrawModes[14] = {
    {TBlend::SrcAlpha, TBlend::InvSrcAlpha},         // 0 normal alpha blending
    {TBlend::One, TBlend::One},                      // 1 additive
    {TBlend::SrcAlpha, TBlend::One},                 // 2 additive weighted by alpha
    {TBlend::SrcColor, TBlend::InvSrcColor},         // 3
    {TBlend::SrcColor, TBlend::One},                 // 4
    {TBlend::Zero, TBlend::SrcColor},                // 5 multiply
    {TBlend::Zero, TBlend::SrcAlpha},                // 6
    {TBlend::Zero, TBlend::InvSrcColor},             // 7
    {TBlend::Zero, TBlend::InvSrcAlpha},             // 8
    {TBlend::InvDestColor, TBlend::Zero},            // 9 invert
    {TBlend::SrcColor, TBlend::SrcColor},            // 10
    {TBlend::DestColor, TBlend::DestColor},          // 11
    {TBlend::InvSrcColor, TBlend::InvSrcColor},      // 12
    {TBlend::InvDestColor, TBlend::InvDestColor},    // 13
};

// Multiplies the four channels one by one and divides by 256, not 255. Even a white screen colour
// therefore takes one off each non-zero channel: 255 * 255 = 65025, shifted right by 8, is 254,
// and 128 becomes 127.
TColor32 ScaleColor(TColor32 color, TColor32 screen) {
  TColor32 result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t channel = (color >> shift) & 0xFF;
    const std::uint32_t factor = (screen >> shift) & 0xFF;
    result |= ((channel * factor) >> 8) << shift;
  }
  return result;
}

}  // namespace

// ---- Errors ----------------------------------------------------------------------------

void SetExitHandler(TExitHandler handler) { ExitHandler() = std::move(handler); }

std::string ErrorText(std::uint32_t code) {
  switch (code) {
    case kErrNoDirect3D:
      return "Could not start OpenGL. Check that your graphics driver\noffers OpenGL 3.3, or run with --renderer software.";
    case kErrNoCompatibleDevices:
      return "Could not open a drawing device: neither OpenGL 3.3\nnor the software renderer would start.";
    case kErrNoWindowableDevices:
      return "This game cannot run in a desktop\nwindow with the current display settings.\nPlease change your "
             "desktop settings to a\n16- or 32-bit display mode and start the game again.";
    case kErrNoHardwareDevice: return "No OpenGL 3.3 device was found.";
    case kErrHalNotCompatible: return "This game needs OpenGL functions your\ngraphics driver does not offer.";
    case kErrNoWindowedHal: return "Your graphics driver cannot draw into a window.";
    case kErrNoDesktopHal:
      return "Your graphics driver cannot draw into a window\nwith the current desktop settings.";
    case kErrNoHalThisMode:
      return "This game needs OpenGL functions your graphics\ndriver does not offer with the current desktop\nsettings.";
    case kErrResetFailed: return "Could not reset the drawing device.";
    case kErrNonZeroRefCount: return "A graphics resource was not released\n(the drawing device was not cleaned up).";
    case kErrOutOfMemory: return "Not enough memory.";
    case kErrOutOfVideoMemory: return "Not enough video memory.";
    // kErrGeneric lands here too, along with codes the table does not know.
    default: return "Generic application error.";
  }
}

void ReportError(TErrorKind kind, std::uint32_t code) {
  SDL_ShowCursor(SDL_ENABLE);  // the box must be usable whatever the game did to the cursor
  platform::MessageBox(ErrorText(code), "Error", platform::TMsgButtons::OkCancel, platform::TMsgIcon::Error);
  switch (kind) {
    case TErrorKind::Fatal:
      platform::MessageBox("This application will now exit.", "Error", platform::TMsgButtons::Ok,
                           platform::TMsgIcon::Error);
      ExitProgram(1);
      break;
    case TErrorKind::Switching:
      platform::MessageBox(
          "Switching to the software renderer:\nit draws everything, but runs slowly.",
          "Error", platform::TMsgButtons::Ok, platform::TMsgIcon::Warning);
      break;
    case TErrorKind::Warning: break;
  }
}

// ---- Renderer --------------------------------------------------------------------------

TOrlixRenderer::TOrlixRenderer() {
  // None of the setters below touches Z or Rhw, so the values given here stay for later draws.
  for (TVertex& v : Vertices) {
    v.Z = 0.0f;
    v.Rhw = 1.0f;
  }
}

// Does nothing until the screen has a device. The Device pointer kept here is a plain copy that
// goes stale when the screen makes another device, which is why Draw and SetTexture ask the screen
// afresh.
void TOrlixRenderer::Reset() {
  if (!Screen || !Screen->Device()) return;
  Device = Screen->Device();
  SetMirrorY(false);
  SetMirrorX(false);
  const float corners[4][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  for (int i = 0; i < 4; ++i) {
    Vertices[i].X = corners[i][0];
    Vertices[i].Y = corners[i][1];
  }
  // Comes after both mirror flags are cleared, because SetMirrorX alone leaves the vertices as
  // they were.
  SetUV(0, 0, 1, 0, 1, 1, 0, 1);
  SetColors(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
}

// Corners run clockwise from the top left. The half pixel is added by vertex number, not by where
// the point lies: a quad from (10, 10) to (42, 42) is stored as (10, 10), (42.5, 10), (42.5,
// 42.5), (10, 42.5).
void TOrlixRenderer::SetPositions(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  Vertices[0].X = x1;
  Vertices[0].Y = y1;
  Vertices[1].X = x2 + 0.5f;
  Vertices[1].Y = y2;
  Vertices[2].X = x3 + 0.5f;
  Vertices[2].Y = y3 + 0.5f;
  Vertices[3].X = x4;
  Vertices[3].Y = y4 + 0.5f;
}

// The coordinates are stored unmirrored, so a later flag change can start from them again instead
// of mirroring an already mirrored set.
void TOrlixRenderer::SetUV(float u1, float v1, float u2, float v2, float u3, float v3, float u4, float v4) {
  StoredUV = {u1, v1, u2, v2, u3, v3, u4, v4};
  // Which stored corner each vertex takes: mirroring swaps left/right, top/bottom or both.
  static constexpr int kSource[4][4] = {
      {0, 1, 2, 3},  // no mirror
      {1, 0, 3, 2},  // MirrorX: left and right swapped
      {3, 2, 1, 0},  // MirrorY: top and bottom swapped
      {2, 3, 0, 1},  // both: half a turn
  };
  // With MirrorX alone the variant is 1 and vertex 0 takes stored corner 1: for the full texture
  // (0,0 1,0 1,1 0,1) it gets (1, 0) and vertex 1 gets (0, 0).
  const int variant = (MirrorX ? 1 : 0) + (MirrorY ? 2 : 0);
  for (int i = 0; i < 4; ++i) {
    const int source = kSource[variant][i];
    Vertices[i].U = StoredUV[source * 2];
    Vertices[i].V = StoredUV[source * 2 + 1];
  }
}

// Takes effect at once and also brings in a MirrorX change still waiting. SetUV receives the eight
// numbers by value, so it can overwrite StoredUV while using them.
void TOrlixRenderer::SetMirrorY(bool value) {
  MirrorY = value;
  SetUV(StoredUV[0], StoredUV[1], StoredUV[2], StoredUV[3], StoredUV[4], StoredUV[5], StoredUV[6], StoredUV[7]);
}

void TOrlixRenderer::SetMirrorX(bool value) { MirrorX = value; }  // applied by the next SetUV

void TOrlixRenderer::SetColors(TColor32 c1, TColor32 c2, TColor32 c3, TColor32 c4) {
  Vertices[0].Color = c1;
  Vertices[1].Color = c2;
  Vertices[2].Color = c3;
  Vertices[3].Color = c4;
}

void TOrlixRenderer::SetTexture(const TTexturePtr& texture) {
  if (Screen && Screen->Device()) Screen->Device()->SetTexture(texture);
}

void TOrlixRenderer::Rotate(float pivotX, float pivotY, float angle) { Transform(pivotX, pivotY, angle, 1.0f, 1.0f); }

// Scales about the pivot first, then turns by degrees: (10, 0) about (0, 0) at 90 degrees goes to
// (0, 10), clockwise with y pointing down. It works on the vertices as they stand, so SetPositions
// has to come first and repeated calls add up.
void TOrlixRenderer::Transform(float pivotX, float pivotY, float angle, float scaleX, float scaleY) {
  const double a = double(angle) * std::numbers::pi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  for (TVertex& v : Vertices) {
    const double dx = double(scaleX) * (double(v.X) - pivotX);
    const double dy = double(scaleY) * (double(v.Y) - pivotY);
    v.X = float(pivotX + c * dx - s * dy);
    v.Y = float(pivotY + s * dx + c * dy);
  }
}

// UploadVertices changes the quad in place, so after a draw Vertices holds the transformed
// positions and scaled colours. Set both again before drawing the next quad.
void TOrlixRenderer::Draw() {
  if (!Screen) return;
  IOrlixDevice* device = Screen->Device();
  // After a failed reset there is no vertex buffer: nothing can be drawn until the next one.
  if (!device || !device->HasVertexBuffer()) return;
  Screen->UploadVertices(Vertices.data(), 4);
  // Two triangles share vertex 0: 0-1-2 and 0-2-3.
  device->DrawTriangleFan(0, 2);
}

// ---- Screen ----------------------------------------------------------------------------

TOrlixScreen::TOrlixScreen() {
  // Number conversions read and write "." whatever the user's regional settings.
  std::setlocale(LC_NUMERIC, "C");
  // A straight ramp in 16-bit steps, from 0 to 65280; RestoreAll hands it to the device.
  for (int channel = 0; channel < 3; ++channel)
    for (int i = 0; i < 256; ++i) GammaRamp_[channel][i] = std::uint16_t(i * 256);
  // Our drawing layer needs no root object, so creation cannot fail here.
  if (OnCreate) OnCreate();
}

// Release goes first, so that clients give up their resources while the device still exists.
TOrlixScreen::~TOrlixScreen() {
  Release();
  if (OnDestroy) OnDestroy();
  // Works on a copy, because a client may take itself out of Components while it is being told,
  // which would upset a loop over the list itself.
  const std::vector<IOrlixDeviceClient*> clients = Components;
  for (IOrlixDeviceClient* client : clients) client->ScreenRemoved(this);
}

void TOrlixScreen::RemoveComponent(IOrlixDeviceClient* client) {
  std::erase(Components, client);
}

// Any value but 32 counts as 16, so 24 gives 16. It matters at the next FillPresentParameters, and
// there in full screen only.
void TOrlixScreen::SetBpp(std::int32_t value) { Bpp_ = value == 32 ? 32 : 16; }

void TOrlixScreen::SetFrequency(std::uint32_t value) {
  static constexpr std::uint32_t kRates[] = {56, 60, 70, 72, 75, 85, 90, 100, 120, 140, 144, 150, 160, 170, 200, 240};
  // A rate outside the table, such as 59, leaves 0.
  Frequency_ = 0;
  for (std::uint32_t rate : kRates)
    if (rate == value) Frequency_ = value;
}

// The four channel setters repack ScreenColor_ at once; UploadVertices uses it for the quads that
// follow, not for those already sent.
void TOrlixScreen::SetRed(std::uint8_t v) {
  Red_ = v;
  ScreenColor_ = PackColor(Alpha_, Red_, Green_, Blue_);
}
void TOrlixScreen::SetGreen(std::uint8_t v) {
  Green_ = v;
  ScreenColor_ = PackColor(Alpha_, Red_, Green_, Blue_);
}
void TOrlixScreen::SetBlue(std::uint8_t v) {
  Blue_ = v;
  ScreenColor_ = PackColor(Alpha_, Red_, Green_, Blue_);
}
void TOrlixScreen::SetAlpha(std::uint8_t v) {
  Alpha_ = v;
  ScreenColor_ = PackColor(Alpha_, Red_, Green_, Blue_);
}

bool TOrlixScreen::IsSupportedMode(std::int32_t width, std::int32_t height) {
  static constexpr std::int32_t kModes[][2] = {{800, 600},  {640, 400}, {640, 480},  {1024, 768},
                                               {320, 200},  {320, 240}, {1280, 1024}};
  for (const auto& mode : kModes)
    if (mode[0] == width && mode[1] == height) return true;
  return false;
}

void TOrlixScreen::Initialize() {
  CreateDevice();
  if (Window) Window->ShowCursor(ShowMouseCursor);
  Active_ = true;
}

// Builds a fresh set from the public properties and stores it whole, so nothing carries over from
// the previous mode. VSYNC, BBCount, Bpp_ and Frequency_ reach the device in full screen only; a
// window keeps the defaults of TPresentParameters for the first, second and last.
void TOrlixScreen::FillPresentParameters() {
  TPresentParameters p;
  p.LockableBackBuffer = BackBufferAccess;
  p.BackBufferWidth = Width;
  p.BackBufferHeight = Height;
  // Only the back buffer falls back to 800 x 600; Width and Height keep what was asked for.
  if (FullScreen && !IsSupportedMode(Width, Height)) {
    if (Window) Window->Beep();
    p.BackBufferWidth = 800;
    p.BackBufferHeight = 600;
  }
  p.Windowed = !FullScreen;
  p.AutoDepthStencil = ZBuffer;
  if (FullScreen) {
    p.BackBufferFormat = Bpp_ == 16 ? TPixelFormat::R5G6B5 : TPixelFormat::A8R8G8B8;
    if (BBCount < 1) BBCount = 1;
    p.BackBufferCount = BBCount;
    p.VSync = VSYNC;
    p.RefreshRate = Frequency_;
  } else {
    p.BackBufferFormat = TPixelFormat::X8R8G8B8;  // the desktop's format
  }
  PresentParameters_ = p;
}

// Full screen is the desktop's: the window covers the display and the picture is scaled.
void TOrlixScreen::ApplyWindowMode() {
  if (Window && Window->IsFullScreen() != FullScreen) Window->SetFullScreen(FullScreen);
}

// Null means the factory failed; its error text goes no further than here. With no factory
// installed the null device stands in.
std::unique_ptr<IOrlixDevice> TOrlixScreen::MakeDevice(TDeviceType type) {
  std::string error;
  if (!DeviceFactory) return CreateNullDevice();
  return DeviceFactory(type, PresentParameters_, error);
}

// The order counts: the old device goes before the new one is made, the window takes its mode
// before the device is made for it, and OnInit runs last, once the clients have rebuilt.
void TOrlixScreen::CreateDevice() {
  if (Device_) {
    Device_->ReleaseVertexBuffer();
    Device_.reset();
  }
  FillPresentParameters();
  ApplyWindowMode();
  // The hardware device is OpenGL; reference and software both mean our own rasterizer.
  const TDeviceType type = RenderMode == TRenderMode::rmHardware ? TDeviceType::Hardware : TDeviceType::Reference;
  Device_ = MakeDevice(type);
  if (!Device_) {
    if (RenderMode != TRenderMode::rmHardware) {
      ReportError(TErrorKind::Fatal, kErrNoCompatibleDevices);
      return;
    }
    // RenderMode stays changed after this fallback, so a later CreateDevice goes straight to the
    // software rasterizer.
    RenderMode = TRenderMode::rmSoftware;
    Device_ = MakeDevice(TDeviceType::Reference);
    if (!Device_) {
      ReportError(TErrorKind::Fatal, kErrNoCompatibleDevices);
      return;
    }
  }
  // The flag may have been set before there was a device, so the new one has to be told.
  Device_->SetDrawsSkipped(DrawingSkipped_);
  if (!Device_->GetCaps(Caps_)) {
    Device_.reset();
    ReportError(TErrorKind::Fatal, kErrGeneric);
    return;
  }
  Active_ = Initialized_ = true;
  SetDefaultStates();
  CreateVertexBuffer();
  RestoreAll();
  if (OnInit) OnInit();
}

void TOrlixScreen::SetDefaultStates() {
  TRenderStates states;  // lighting off, last pixel, no culling, depth test, draw mode 0 ...
  states.MagFilter = states.MinFilter = TFilter::Point;
  // The device and the two fields are set together. If CurrentDrawMode_ kept an older number,
  // SetDrawMode could return early and leave the wrong blend factors in place.
  Device_->SetStates(states);
  CurrentDrawMode_ = 0;
  LinearFilter_ = false;
}

void TOrlixScreen::CreateVertexBuffer() { Device_->CreateVertexBuffer(kVertexBufferSize); }

void TOrlixScreen::Clear(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
  if (Device_ && !DrawingSkipped_) Device_->Clear(PackColor(alpha, red, green, blue), ZBuffer);
}

// The screen's flag stops Clear and BeginScene, the device's stops the draws. EndScene looks at
// InScene_ alone, so a scene already begun is still ended and presented.
void TOrlixScreen::SetDrawingSkipped(bool skipped) {
  DrawingSkipped_ = skipped;
  if (Device_) Device_->SetDrawsSkipped(skipped);
}

void TOrlixScreen::BeginScene() {
  if (!Device_ || DrawingSkipped_) return;
  switch (Device_->TestCooperativeLevel()) {
    case TCooperativeLevel::Lost: return;  // try again next frame
    case TCooperativeLevel::NotReset:
      Reset();
      return;  // no scene this frame
    case TCooperativeLevel::Ok: break;
  }
  // InScene_ is set only when the device really began, and EndScene relies on it to skip a frame
  // that has no scene.
  if (Active_ && Initialized_ && Device_->BeginScene()) InScene_ = true;
}

void TOrlixScreen::EndScene() {
  if (!InScene_) return;
  InScene_ = false;
  // The counter draws inside the scene, before the device closes it, but counts the frame only
  // after Present.
  if (FpsCounter) FpsCounter->Draw(*Device_, PresentParameters_.BackBufferHeight);
  Device_->EndScene();
  Device_->Present();
  if (FpsCounter) FpsCounter->FramePresented();
}

// Saves the states, lets clients, vertex buffer and texture go, resets the device, then rebuilds
// in CreateDevice's order. A failed reset returns early with the clients released and no vertex
// buffer. Returns 1 without a device and 0 on success.
std::int32_t TOrlixScreen::Reset() {
  if (!Device_) return 1;
  SavedStates_ = Device_->GetStates();
  FinalizeAll();
  Device_->ReleaseVertexBuffer();
  if (OnUnInit) OnUnInit();
  Device_->SetTexture(nullptr);
  FillPresentParameters();
  ApplyWindowMode();
  if (!Device_->Reset(PresentParameters_)) return std::int32_t(kErrResetFailed);
  if (Window) Window->ShowCursor(ShowMouseCursor);
  CreateVertexBuffer();
  // Puts back the blend factors and filters that CurrentDrawMode_ and LinearFilter_ still
  // describe.
  Device_->SetStates(SavedStates_);
  RestoreAll();
  if (OnInit) OnInit();
  return 0;
}

void TOrlixScreen::ToggleFullScreen() {
  // Keeps BeginScene from starting a scene if a callback calls it during the switch.
  Initialized_ = false;
  FullScreen = !FullScreen;
  Reset();
  Active_ = Initialized_ = true;
}

// Clearing the flags first stops new scenes and makes a pending EndScene do nothing. A second call
// ends at the null check, so OnUnInit does not run twice for one device.
void TOrlixScreen::Release() {
  Initialized_ = Active_ = false;
  InScene_ = false;
  if (!Device_) return;
  FinalizeAll();
  if (OnUnInit) OnUnInit();
  Device_->ReleaseVertexBuffer();
  Device_.reset();
}

// Mode -1 keeps the current mode. A number outside the table, say 20, blends as mode 0 but is
// remembered as 20, so asking for 20 again returns early.
void TOrlixScreen::SetDrawMode(std::int32_t mode) {
  if (mode == -1 || mode == CurrentDrawMode_) return;
  const TBlendPair pair = mode >= 0 && mode < 14 ? kDrawModes[mode] : kDrawModes[0];
  if (Device_) {
    // Reads all states and changes two, so that the filters and the rest survive.
    TRenderStates states = Device_->GetStates();
    states.SrcBlend = pair.Source;
    states.DestBlend = pair.Destination;
    Device_->SetStates(states);
  }
  CurrentDrawMode_ = mode;
}

void TOrlixScreen::SetLinearFilter(bool linear) {
  if (Device_) {
    TRenderStates states = Device_->GetStates();
    states.MagFilter = states.MinFilter = linear ? TFilter::Linear : TFilter::Point;
    Device_->SetStates(states);
  }
  LinearFilter_ = linear;
}

// Scales about the centre, turns, then shifts, writing into the caller's array. With ScaleX 2,
// CenterX 400, OffsetX 10 and no rotation, x = 500 becomes 400 + 2 * 100 + 10 = 610.
void TOrlixScreen::UploadVertices(TVertex* vertices, int count) {
  const double a = double(Rotation) * std::numbers::pi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  const double cx = CenterX, cy = CenterY;
  for (int i = 0; i < count; ++i) {
    TVertex& v = vertices[i];
    v.Color = ScaleColor(v.Color, ScreenColor_);
    const double dx = double(ScaleX) * (double(v.X) - cx);
    const double dy = double(ScaleY) * (double(v.Y) - cy);
    v.X = float(cx + c * dx - s * dy + OffsetX);
    v.Y = float(cy + s * dx + c * dy + OffsetY);
  }
  if (Device_) Device_->UploadVertices(vertices, count);
}

// Calls the listed kinds in Components order. The loop runs over the list itself, so a client must
// not add or remove components from inside these calls.
void TOrlixScreen::NotifyClients(bool restored, std::initializer_list<IOrlixDeviceClient::TKind> kinds) {
  for (IOrlixDeviceClient* client : Components) {
    bool listed = false;
    for (IOrlixDeviceClient::TKind kind : kinds) listed = listed || client->ClientKind() == kind;
    if (!listed) continue;
    if (restored) client->DeviceRestored();
    else client->DeviceReleased();
  }
}

void TOrlixScreen::RestoreAll() {
  if (!Device_) return;
  using K = IOrlixDeviceClient::TKind;
  Device_->SetTexture(nullptr);
  Device_->SetGammaRamp(GammaRamp_);
  // Image lists get a pass of their own, so they are rebuilt before the other kinds whatever their
  // place in Components.
  NotifyClients(true, {K::ImageList});
  NotifyClients(true, {K::TextFont, K::BitmapFont, K::GUI, K::Input, K::Other});
}

void TOrlixScreen::FinalizeAll() {
  if (!Device_) return;
  using K = IOrlixDeviceClient::TKind;
  // Unbinds the texture first, so the device is not left drawing with one its owner is about to
  // release.
  Device_->SetTexture(nullptr);
  NotifyClients(false, {K::BitmapFont, K::Input, K::Other});
  NotifyClients(false, {K::TextFont, K::ImageList, K::GUI});
}

}  // namespace orlix
