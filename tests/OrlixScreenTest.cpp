/*
 * Drives the screen component, its renderer and its error texts against a real software renderer,
 * without opening a window. The fixture hands the screen a factory; Initialize calls it, the
 * screen then owns the device, and the fixture keeps a raw pointer through which tests read call
 * counts, blend states and pixels. That pointer is null until a creation has succeeded, so
 * Initialize comes before any use of it. Fatal errors reach an exit handler that throws, which
 * lets a test outlive them. The property and renderer tests need no device at all.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/FpsCounter.h"
#include "engine/OrlixDevice.h"
#include "engine/OrlixImageList.h"
#include "engine/OrlixScreen.h"
#include "engine/SoftwareDevice.h"
#include "platform/Platform.h"

using namespace orlix;

namespace {

// The software device with its calls counted and a reset that can be made to fail.
class TRecordingDevice final : public IOrlixDevice {
 public:
  explicit TRecordingDevice(const TPresentParameters& params) : Inner(CreateSoftwareDevice(params, nullptr)) {}
  std::unique_ptr<IOrlixDevice> Inner;
  int StateChanges = 0, Draws = 0, Scenes = 0, Presents = 0, Resets = 0;
  bool FailReset = false;
  TPresentParameters LastReset;

  TDeviceType Type() const override { return Inner->Type(); }
  bool GetCaps(TDeviceCaps& caps) override { return Inner->GetCaps(caps); }
  TCooperativeLevel TestCooperativeLevel() override { return Inner->TestCooperativeLevel(); }
  // A refused reset is still counted and its parameters kept, so a test can inspect what was asked
  // for. With FailReset set, the short circuit leaves the inner device untouched and able to draw.
  bool Reset(const TPresentParameters& params) override {
    ++Resets;
    LastReset = params;
    return !FailReset && Inner->Reset(params);
  }
  void Clear(TColor32 color, bool depth) override { Inner->Clear(color, depth); }
  bool BeginScene() override {
    ++Scenes;
    return Inner->BeginScene();
  }
  void EndScene() override { Inner->EndScene(); }
  void Present() override {
    ++Presents;
    Inner->Present();
  }
  // Counts calls, not differences: sending the same states twice adds two. That is what lets a
  // test prove that the screen filters out repeats itself.
  void SetStates(const TRenderStates& states) override {
    ++StateChanges;
    Inner->SetStates(states);
  }
  const TRenderStates& GetStates() const override { return Inner->GetStates(); }
  void SetTexture(const TTexturePtr& texture) override { Inner->SetTexture(texture); }
  void SetGammaRamp(const TGammaRamp& ramp) override { Inner->SetGammaRamp(ramp); }
  bool CreateVertexBuffer(int count) override { return Inner->CreateVertexBuffer(count); }
  void ReleaseVertexBuffer() override { Inner->ReleaseVertexBuffer(); }
  bool HasVertexBuffer() const override { return Inner->HasVertexBuffer(); }
  bool UploadVertices(const TVertex* vertices, int count) override { return Inner->UploadVertices(vertices, count); }
  // Counted before forwarding, so a draw shows up here even if the inner device were to ignore it.
  void DrawTriangleFan(int start, int count) override {
    ++Draws;
    Inner->DrawTriangleFan(start, count);
  }
  TTexturePtr CreateTextureFromImage(const TPixelImage& image, bool key, TColor32 color) override {
    return Inner->CreateTextureFromImage(image, key, color);
  }
  TTexturePtr CreateTexture(int w, int h, TPixelFormat f) override { return Inner->CreateTexture(w, h, f); }
  bool ReadBackBuffer(TPixelImage& out) override { return Inner->ReadBackBuffer(out); }
  void SimulateLoss() override { Inner->SimulateLoss(); }
  void SetDrawsSkipped(bool skipped) override { Inner->SetDrawsSkipped(skipped); }
};

class TFakeWindow final : public platform::IWindow {
 public:
  int Beeps = 0;
  // Keeps each request in order, so a test can tell a single switch from a switch there and back,
  // which the final flag alone would hide.
  std::vector<bool> FullScreenCalls;
  bool PollEvent(platform::TEvent&) override { return false; }
  bool WaitEvent(platform::TEvent&, int) override { return false; }
  void SetTitle(const std::string&) override {}
  void SetIcon(const std::vector<std::uint32_t>&, int, int) override {}
  void SetFullScreen(bool value) override {
    FullScreenCalls.push_back(value);
    FullScreen_ = value;
  }
  bool IsFullScreen() const override { return FullScreen_; }
  void ShowCursor(bool) override {}
  void Beep() override { ++Beeps; }
  void GetDrawableSize(int& w, int& h) const override { w = 800, h = 600; }
  SDL_Window* Native() const override { return nullptr; }
  bool IsHeadless() const override { return true; }

 private:
  bool FullScreen_ = false;
};

// Records the order in which the screen calls its clients.
class TClient final : public IOrlixDeviceClient {
 public:
  // The log is borrowed and shared by several clients, so their calls land in one sequence. It has
  // to outlive them.
  TClient(TKind kind, std::string name, std::vector<std::string>* log) : Kind(kind), Name(std::move(name)), Log(log) {}
  TKind Kind;
  std::string Name;
  std::vector<std::string>* Log;
  TKind ClientKind() const override { return Kind; }
  void DeviceRestored() override { Log->push_back("restore " + Name); }
  void DeviceReleased() override { Log->push_back("release " + Name); }
};

// Thrown in place of ending the process. A type of its own lets EXPECT_THROW tell the exit path
// from other runtime errors.
struct TExitCalled : std::runtime_error {
  TExitCalled() : std::runtime_error("exit") {}
};

class OrlixScreenTest : public ::testing::Test {
 protected:
  TOrlixScreen Screen;
  TFakeWindow Window;
  // Not owned: it points into the device held by the screen and follows the latest successful
  // creation.
  TRecordingDevice* Device = nullptr;
  std::vector<TDeviceType> Requested;
  int Failures = 0;  // the next this many creations fail

  void SetUp() override {
    platform::SetMessageBoxHeadless(true);
    // The recorded messages are shared by the whole process, so those of an earlier test would
    // otherwise turn up in this one's comparisons.
    platform::ClearRecordedMessages();
    SetExitHandler([](int code) {
      EXPECT_EQ(code, 1);
      throw TExitCalled();
    });
    Screen.Window = &Window;
    Screen.DeviceFactory = [this](TDeviceType type, const TPresentParameters& params,
                                  std::string&) -> std::unique_ptr<IOrlixDevice> {
      // Noted before the failure check, so refused attempts are listed too and the order of
      // fallbacks can be read from it.
      Requested.push_back(type);
      if (Failures > 0) {
        --Failures;
        return nullptr;
      }
      auto device = std::make_unique<TRecordingDevice>(params);
      // The address has to be taken before the return, which moves ownership to the screen.
      Device = device.get();
      return device;
    };
  }
  void TearDown() override { SetExitHandler(nullptr); }
};

}  // namespace

TEST(OrlixScreenProperties, SetterRules) {
  TOrlixScreen screen;
  // Pairs of input and stored value: 16 and 32 are kept, while the others tried, 0 included,
  // become 16.
  const std::pair<int, int> bpp[] = {{32, 32}, {16, 16}, {24, 16}, {8, 16}, {0, 16}};
  for (auto [in, out] : bpp) {
    screen.SetBpp(in);
    EXPECT_EQ(screen.Bpp(), out) << in;
  }
  // An unsupported rate becomes 0 instead of the nearest supported one: 59 does not turn into 60.
  const std::pair<unsigned, unsigned> rates[] = {{60, 60}, {85, 85}, {240, 240}, {65, 0}, {0, 0}, {59, 0}, {144, 144}};
  for (auto [in, out] : rates) {
    screen.SetFrequency(in);
    EXPECT_EQ(screen.Frequency(), out) << in;
  }
  // Four different bytes make a swapped channel visible. The packed order is alpha, red, green,
  // blue from the top byte down.
  screen.SetRed(0x12);
  screen.SetGreen(0x34);
  screen.SetBlue(0x56);
  screen.SetAlpha(0x78);
  EXPECT_EQ(screen.ScreenColor(), 0x78123456u);
}

TEST(OrlixScreenProperties, ErrorTextsKeepTheirCodes) {
  EXPECT_EQ(ErrorText(kErrNoCompatibleDevices), "Could not open a drawing device: neither OpenGL 3.3\nnor the software renderer would start.");
  EXPECT_EQ(ErrorText(0x82000003), "Generic application error.");  // not the engine's 08200003
  EXPECT_EQ(ErrorText(kErrOutOfMemory), "Not enough memory.");
}

TEST(OrlixRenderer, PositionsUVMirrorsAndTransform) {
  TOrlixRenderer r;
  // Corners run clockwise from the top left. The right and bottom edges gain half a pixel, 19.5 to
  // 20.0 and 9.5 to 10.0, while the left edge stays at 9.5.
  r.SetPositions(9.5f, 4.5f, 19.5f, 4.5f, 19.5f, 9.5f, 9.5f, 9.5f);  // a 10x5 tile at (10, 5)
  EXPECT_EQ(r.Vertices[0].X, 9.5f);
  EXPECT_EQ(r.Vertices[1].X, 20.0f);
  EXPECT_EQ(r.Vertices[2].Y, 10.0f);
  EXPECT_EQ(r.Vertices[3].X, 9.5f);
  EXPECT_EQ(r.Vertices[3].Y, 10.0f);
  EXPECT_EQ(r.Vertices[0].Rhw, 1.0f);

  const auto u = [&](int i) { return r.Vertices[i].U; };
  const auto v = [&](int i) { return r.Vertices[i].V; };
  r.SetUV(0, 0, 1, 0, 1, 1, 0, 1);
  r.SetMirrorX(true);  // waits for the next SetUV
  EXPECT_EQ(u(0), 0.0f);
  r.SetUV(0, 0, 1, 0, 1, 1, 0, 1);
  EXPECT_EQ(u(0), 1.0f);
  EXPECT_EQ(u(1), 0.0f);
  EXPECT_EQ(v(0), 0.0f);
  r.SetMirrorY(true);  // applies at once, with both flags: half a turn
  EXPECT_EQ(u(0), 1.0f);
  EXPECT_EQ(v(0), 1.0f);
  EXPECT_EQ(u(2), 0.0f);
  EXPECT_EQ(v(2), 0.0f);
  r.SetMirrorX(false);
  // Setting the same value again still recomputes. The result follows from the flags and not from
  // flipping what is there: v(0) stays 1 while u(0), no longer mirrored, falls from 1 to 0.
  r.SetMirrorY(true);  // MirrorY alone
  EXPECT_EQ(u(0), 0.0f);
  EXPECT_EQ(v(0), 1.0f);
  EXPECT_EQ(u(1), 1.0f);
  EXPECT_EQ(v(1), 1.0f);

  r.SetPositions(0, 0, 10, 0, 10, 10, 0, 10);
  // Corner 1 starts at (10.5, 0) with its half pixel, is scaled to (21, 0) and turns to (0, 21),
  // which is downwards on screen. Corner 3 goes from (0, 10.5) to (-10.5, 0). Turning before
  // scaling would give other numbers.
  r.Transform(0, 0, 90.0f, 2.0f, 1.0f);  // scaled, then turned clockwise on screen
  EXPECT_NEAR(r.Vertices[1].X, 0.0f, 1e-5);
  EXPECT_NEAR(r.Vertices[1].Y, 21.0f, 1e-5);
  EXPECT_NEAR(r.Vertices[3].X, -10.5f, 1e-5);
}

TEST_F(OrlixScreenTest, UploadAppliesScreenColourAndTransform) {
  Screen.Initialize();
  TVertex v[2];
  v[0].Color = 0xFFFFFFFF;
  v[0].X = 100;
  v[0].Y = 50;
  Screen.UploadVertices(v, 1);
  // The vertices are changed in place. Even the default white screen darkens a little, since 255 *
  // 255 >> 8 is 254, or FE; the default centre, scale and offset leave the position alone.
  EXPECT_EQ(v[0].Color, 0xFEFEFEFEu);
  EXPECT_EQ(v[0].X, 100.0f);
  EXPECT_EQ(v[0].Y, 50.0f);

  Screen.SetRed(0x80);
  Screen.CenterX = 400;
  Screen.CenterY = 300;
  Screen.ScaleX = 2;
  Screen.OffsetY = 7;
  v[1].Color = 0x80FF4020;
  v[1].X = 410;
  v[1].Y = 300;
  Screen.UploadVertices(&v[1], 1);
  // For alpha, 0x80 * 0xFF >> 8 is 0x7F; for red, 0xFF * 0x80 >> 8 is 0x7F as well.
  EXPECT_EQ(v[1].Color, 0x7F7F3F1Fu);  // each channel times the screen's, >> 8
  // Scaling works from the centre, (410 - 400) * 2 + 400. The offset is added afterwards: y lies
  // on the centre line, so only the 7 moves it.
  EXPECT_EQ(v[1].X, 420.0f);
  EXPECT_EQ(v[1].Y, 307.0f);
}

TEST_F(OrlixScreenTest, DrawModeIsCachedAndUnknownModesBlendAsZero) {
  Screen.Initialize();
  // Initialize may send states of its own, so the test counts from here and not from zero.
  const int base = Device->StateChanges;
  Screen.SetDrawMode(0);  // already current
  Screen.SetDrawMode(-1);
  EXPECT_EQ(Device->StateChanges, base);
  Screen.SetDrawMode(5);
  EXPECT_EQ(Device->GetStates().SrcBlend, TBlend::Zero);
  EXPECT_EQ(Device->GetStates().DestBlend, TBlend::SrcColor);
  Screen.SetDrawMode(5);
  EXPECT_EQ(Device->StateChanges, base + 1);
  // Both blend factors differ from those of mode 5, so the checks below cannot pass on states left
  // over from it.
  Screen.SetDrawMode(14);
  EXPECT_EQ(Screen.CurrentDrawMode(), 14);
  EXPECT_EQ(Device->GetStates().SrcBlend, TBlend::SrcAlpha);
  EXPECT_EQ(Device->GetStates().DestBlend, TBlend::InvSrcAlpha);
}

TEST_F(OrlixScreenTest, LostDeviceSkipsTheFrameThenResets) {
  std::vector<std::string> log;
  TClient list(IOrlixDeviceClient::TKind::ImageList, "list", &log);
  TClient font(IOrlixDeviceClient::TKind::TextFont, "font", &log);
  TClient bitmapFont(IOrlixDeviceClient::TKind::BitmapFont, "bitmap", &log);
  // Listed out of order on purpose: restoring goes by kind, image list first, and releasing runs
  // in exactly the opposite order.
  Screen.Components = {&font, &bitmapFont, &list};
  Screen.Initialize();
  EXPECT_EQ(log, (std::vector<std::string>{"restore list", "restore font", "restore bitmap"}));
  // Picks a blend before the loss so that the check after the reset has something to find.
  Screen.SetDrawMode(1);
  log.clear();

  Device->SimulateLoss();
  // This call notices the loss, releases the clients, resets the device and restores them, yet
  // opens no scene. Drawing resumes with the next BeginScene.
  Screen.BeginScene();
  EXPECT_FALSE(Screen.InScene());
  Screen.EndScene();  // without a scene: nothing
  EXPECT_EQ(Device->Presents, 0);
  EXPECT_EQ(Device->Resets, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"release bitmap", "release font", "release list", "restore list",
                                           "restore font", "restore bitmap"}));
  EXPECT_EQ(Device->GetStates().DestBlend, TBlend::One);  // states survive the reset

  Screen.BeginScene();
  EXPECT_TRUE(Screen.InScene());
  Screen.EndScene();
  EXPECT_EQ(Device->Presents, 1);
  // The clients are locals and die before the fixture's screen, so its pointers to them have to go
  // first.
  Screen.Components.clear();
}

TEST_F(OrlixScreenTest, ASkippedFrameLeavesThePictureAndTheFpsCountAlone) {
  platform::TVirtualClock clock;
  TFpsCounter fps(clock);
  Screen.FpsCounter = &fps;
  Screen.Initialize();
  TOrlixRenderer quad;
  quad.SetScreen(&Screen);
  // A white 100 x 100 square at the corner over a red screen.
  auto frame = [&](std::uint8_t red) {
    // Clear comes before BeginScene, so a skipped frame has to suppress it separately from the
    // drawing inside the scene.
    Screen.Clear(red, 0, 0, 255);
    Screen.BeginScene();
    quad.Reset();
    quad.Draw();
    Screen.EndScene();
    TPixelImage picture;
    EXPECT_TRUE(Device->ReadBackBuffer(picture));
    return picture;
  };
  const TPixelImage drawn = frame(200);
  // Pixels are indexed as row * 800 + column. The blue byte is 0 on the red screen and close to
  // 255 on the square, so it tells the two apart.
  EXPECT_GE(drawn.Pixels[50 * 800 + 50] & 0xFF, 250u) << "the square";
  EXPECT_EQ(drawn.Pixels[300 * 800 + 400], 0xFFC80000u);
  // The counter's plate darkens the bottom-left corner, and only that.
  EXPECT_LT((drawn.Pixels[594 * 800 + 4] >> 16) & 0xFF, 100u);
  EXPECT_EQ(drawn.Pixels[594 * 800 + 100], 0xFFC80000u);
  EXPECT_EQ(fps.Frames(), 1);

  Screen.SetDrawingSkipped(true);
  // A different red from the first frame: a clear that slipped through would change the background
  // and break the comparison.
  const TPixelImage skipped = frame(90);
  EXPECT_FALSE(Screen.InScene());
  EXPECT_EQ(skipped.Pixels, drawn.Pixels) << "no clear and no draw reached the picture";
  EXPECT_EQ(Device->Presents, 1);
  EXPECT_EQ(fps.Frames(), 1) << "a skipped frame is not a drawn one";

  Screen.SetDrawingSkipped(false);
  // 0x5A is 90, so the clear that was held back a moment ago now gets through.
  EXPECT_EQ(frame(90).Pixels[300 * 800 + 400], 0xFF5A0000u);
  EXPECT_EQ(Device->Presents, 2);
  EXPECT_EQ(fps.Frames(), 2);
  // The counter is a local that goes away before the screen does.
  Screen.FpsCounter = nullptr;
}

TEST_F(OrlixScreenTest, DrawingAfterAFailedResetDoesNothingUntilOneSucceeds) {
  TOrlixImageList list;
  list.OrlixScreen = &Screen;
  Screen.Components.push_back(&list);
  TPixelImage pixels;
  pixels.Width = pixels.Height = 2;
  pixels.Pixels.assign(4, 0xFFFFFFFF);
  TImageListItem* image = list.ImageList.Add();
  image->SetPicture(pixels);
  Screen.Initialize();

  Device->FailReset = true;
  // Reset returns 0 for success and something else for failure.
  EXPECT_NE(Screen.Reset(), 0);
  EXPECT_TRUE(platform::RecordedMessages().empty());  // silently
  // The inner device could still draw, so a count of 0 means the engine held the call back itself.
  image->Draw(0, 0, 0);
  EXPECT_EQ(Device->Draws, 0);

  Device->FailReset = false;
  EXPECT_EQ(Screen.Reset(), 0);
  image->Draw(0, 0, 0);
  EXPECT_EQ(Device->Draws, 1);
}

TEST_F(OrlixScreenTest, FullScreenModesAndToggle) {
  Screen.Width = 1000;
  Screen.Height = 700;
  Screen.Initialize();  // windowed: any size
  EXPECT_EQ(Screen.PresentParameters().BackBufferWidth, 1000);
  EXPECT_EQ(Window.Beeps, 0);

  Screen.ToggleFullScreen();  // not a listed mode: a beep and 800 x 600
  EXPECT_EQ(Window.Beeps, 1);
  EXPECT_EQ(Device->LastReset.BackBufferWidth, 800);
  EXPECT_EQ(Device->LastReset.BackBufferHeight, 600);
  EXPECT_FALSE(Device->LastReset.Windowed);
  EXPECT_EQ(Window.FullScreenCalls, std::vector<bool>{true});
  EXPECT_TRUE(Screen.Initialized());

  Screen.ToggleFullScreen();
  // The 800 x 600 fallback did not replace the size asked for: going back to a window brings 1000
  // again. LastReset is written by Reset alone, so the existing device was reset, not replaced.
  EXPECT_EQ(Device->LastReset.BackBufferWidth, 1000);
  EXPECT_EQ(Window.FullScreenCalls, (std::vector<bool>{true, false}));
}

TEST_F(OrlixScreenTest, HardwareFailureRetriesAsSoftwareThenFatal) {
  // Just the first creation fails. The screen moves on from Hardware to Reference and keeps
  // rmSoftware as its mode, which the second half of the test builds on.
  Failures = 1;
  Screen.Initialize();
  EXPECT_EQ(Requested, (std::vector<TDeviceType>{TDeviceType::Hardware, TDeviceType::Reference}));
  EXPECT_EQ(Screen.RenderMode, TRenderMode::rmSoftware);
  EXPECT_NE(Screen.Device(), nullptr);

  Requested.clear();
  Failures = 1;  // a non-hardware mode gets no second try
  EXPECT_THROW(Screen.CreateDevice(), TExitCalled);
  EXPECT_EQ(Requested.size(), 1u);
  // The whole list is compared, so this also shows that the earlier successful fallback recorded
  // no message.
  EXPECT_EQ(platform::RecordedMessages(),
            (std::vector<std::string>{"Error: Could not open a drawing device: neither OpenGL 3.3\nnor the software renderer would start.",
                                      "Error: This application will now exit."}));
}
