#include "engine/GLDevice.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "platform/DisplayInfo.h"
#include "platform/Platform.h"

namespace orlix {

namespace {

constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 Position;
layout(location = 1) in vec4 Diffuse;
layout(location = 2) in vec2 TexCoord;
uniform vec2 Viewport;
out vec4 VertexColor;
out vec2 VertexTexCoord;
void main() {
  // Pre-transformed vertices put pixel centres on whole numbers, GL puts them on halves.
  // Moving by a little less than half a pixel puts GL's sample just right of and below our
  // centre, so an edge through a centre counts as the top-left fill rule says (left and top
  // inside, right and bottom outside), whatever GL's own tie rule is.
  vec2 p = (Position + (0.5 - 1.0 / 128.0)) / Viewport;
  gl_Position = vec4(p.x * 2.0 - 1.0, 1.0 - p.y * 2.0, 0.0, 1.0);
  VertexColor = Diffuse;
  VertexTexCoord = TexCoord;
}
)";

// One program with a texture and one without, rather than a branch on a uniform: a software
// GL recognises the plain texel-times-colour shader and runs it on a much faster path.
constexpr const char* kTexturedShader = R"(#version 330 core
in vec4 VertexColor;
in vec2 VertexTexCoord;
uniform sampler2D Texture;
out vec4 FragColor;
void main() {
  FragColor = texture(Texture, VertexTexCoord) * VertexColor;
}
)";

constexpr const char* kColourShader = R"(#version 330 core
in vec4 VertexColor;
out vec4 FragColor;
void main() {
  FragColor = VertexColor;
}
)";

GLenum BlendFactor(TBlend blend) {
  switch (blend) {
    case TBlend::Zero: return GL_ZERO;
    case TBlend::One: return GL_ONE;
    case TBlend::SrcColor: return GL_SRC_COLOR;
    case TBlend::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case TBlend::SrcAlpha: return GL_SRC_ALPHA;
    case TBlend::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case TBlend::DestAlpha: return GL_DST_ALPHA;
    case TBlend::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case TBlend::DestColor: return GL_DST_COLOR;
    case TBlend::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
  }
  return GL_ONE;
}

// How a texture format goes up to GL; alphaOne for formats whose alpha bits mean nothing.
struct TUploadFormat {
  GLint Internal;
  GLenum Format, Type;
  bool AlphaOne;
};

// A8R8G8B8 goes up unsized: GL then keeps it in the layout it is given (B, G, R, A bytes),
// which a software GL draws on a much faster path than the RGBA order a sized RGBA8 may pick.
TUploadFormat UploadFormatOf(TPixelFormat format) {
  switch (format) {
    case TPixelFormat::A8R8G8B8: return {GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE, false};
    case TPixelFormat::X8R8G8B8: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, true};
    case TPixelFormat::R8G8B8: return {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, true};
    case TPixelFormat::R5G6B5: return {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, true};
    case TPixelFormat::X1R5G5B5: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, true};
    case TPixelFormat::A1R5G5B5: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false};
    case TPixelFormat::A4R4G4B4: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false};
  }
  return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false};
}

// A GL texture that belongs to one context; deleted with its TOrlixTexture while the
// context lives (a destroyed context takes its textures with it).
struct TGLTexture {
  GLuint Name = 0;
  std::weak_ptr<bool> ContextAlive;
  ~TGLTexture() {
    if (const auto alive = ContextAlive.lock(); alive && *alive) glDeleteTextures(1, &Name);
  }
};

// True when the fan is an upright rectangle with an upright texture mapping: x and u change
// only across it, y and v only down it.
bool IsUprightMapping(const TVertex* fan, int primitiveCount) {
  if (primitiveCount != 2) return false;
  const TVertex& a = fan[0];
  const TVertex& c = fan[2];
  return fan[1].Y == a.Y && fan[3].X == a.X && fan[1].X == c.X && fan[3].Y == c.Y && fan[1].V == a.V &&
         fan[3].U == a.U && fan[1].U == c.U && fan[3].V == c.V;
}

// True when linear filtering of the fan reads each texel whole: an upright quad drawn one
// texel per pixel whose pixel centres, less the half texel linear filtering shifts by, land
// on texel corners. Point sampling then gives the same picture at a fraction of the cost.
bool SamplesWholeTexels(const TVertex* fan, int primitiveCount, int textureWidth, int textureHeight) {
  if (!IsUprightMapping(fan, primitiveCount)) return false;
  const TVertex& a = fan[0];
  const TVertex& c = fan[2];
  auto whole = [](double value) { return std::fabs(value - std::round(value)) < 1.0 / 256; };
  auto axisExact = [&](double p0, double p1, double t0, double t1, int size) {
    const double texels0 = t0 * size, texels1 = t1 * size;
    return std::fabs((texels1 - texels0) - (p1 - p0)) < 1.0 / 256 && whole(texels0 - p0 - 0.5);
  };
  return axisExact(a.X, c.X, a.U, c.U, textureWidth) && axisExact(a.Y, c.Y, a.V, c.V, textureHeight);
}

// True when the fan is upright (IsUprightMapping) and of one colour: every attribute then
// varies along one axis only, so cutting it to a smaller rectangle leaves every covered pixel
// with the values it had.
bool IsUprightRectangle(const TVertex* fan, int primitiveCount) {
  return IsUprightMapping(fan, primitiveCount) && fan[1].Color == fan[0].Color && fan[2].Color == fan[0].Color &&
         fan[3].Color == fan[0].Color;
}

// Cuts an upright rectangle to [low, high] along one axis (x with u, or y with v): a corner
// past it moves onto it, its texture coordinate to the value the rectangle has there.
void CutAxis(TVertex& a, TVertex& c, float TVertex::*position, float TVertex::*coordinate, float low, float high) {
  const double p0 = a.*position, p1 = c.*position, t0 = a.*coordinate, t1 = c.*coordinate;
  if (p0 == p1) return;
  for (TVertex* corner : {&a, &c}) {
    const float to = std::clamp(corner->*position, low, high);
    if (to == corner->*position) continue;
    corner->*coordinate = float(t0 + (t1 - t0) * ((to - p0) / (p1 - p0)));
    corner->*position = to;
  }
}

// The part of an upright rectangle GL shows in a width x height picture. Its edges are the
// picture's edges in our pixel coordinates, shifted as kVertexShader shifts them.
void CutToPicture(const TVertex* fan, TVertex* cut, int width, int height) {
  std::copy(fan, fan + 4, cut);
  const float shift = 0.5f - 1.0f / 128.0f;
  CutAxis(cut[0], cut[2], &TVertex::X, &TVertex::U, -shift, float(width) - shift);
  CutAxis(cut[0], cut[2], &TVertex::Y, &TVertex::V, -shift, float(height) - shift);
  cut[1].X = cut[2].X;
  cut[1].U = cut[2].U;
  cut[1].Y = cut[0].Y;
  cut[1].V = cut[0].V;
  cut[3].X = cut[0].X;
  cut[3].U = cut[0].U;
  cut[3].Y = cut[2].Y;
  cut[3].V = cut[2].V;
}

GLuint CompileShader(GLenum kind, const char* source, std::string& error) {
  if (!error.empty()) return 0;
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string("shader: ") + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

class TGLDevice final : public TOrlixDeviceBase {
 public:
  TGLDevice(SDL_Window* window, SDL_GLContext context) : Window_(window), Context_(context) {}
  ~TGLDevice() override;
  bool Setup(const TPresentParameters& params, std::string& error);

  TDeviceType Type() const override { return TDeviceType::Hardware; }
  bool GetCaps(TDeviceCaps& caps) override {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    caps = TDeviceCaps{};
    caps.MaxTextureWidth = caps.MaxTextureHeight = size;
    return size > 0;
  }
  void Clear(TColor32 color, bool) override;
  void EndScene() override { Flush(); }
  void Present() override;
  // These three draw the batch first, with the states and texture it was given.
  void SetStates(const TRenderStates& states) override;
  void SetTexture(const TTexturePtr& texture) override {
    if (texture == Texture()) return;
    Flush();
    TOrlixDeviceBase::SetTexture(texture);
  }
  void ReleaseVertexBuffer() override {
    Flush();
    TOrlixDeviceBase::ReleaseVertexBuffer();
  }
  bool ReadBackBuffer(TPixelImage& out) override;

 protected:
  bool ResizeBackBuffer(const TPresentParameters& params) override {
    Flush();
    KeepPicture_ = params.LockableBackBuffer;
    const bool ok = ResizeTarget(params.BackBufferWidth, params.BackBufferHeight);
    ChooseTarget();
    return ok;
  }
  void DrawFan(const TVertex* fan, int primitiveCount) override;

 private:
  SDL_Window* Window_;
  SDL_GLContext Context_;
  std::shared_ptr<bool> Alive_ = std::make_shared<bool>(true);
  GLuint Programs_[2] = {0, 0};  // without, with a texture
  GLint ViewportUniforms_[2] = {-1, -1};
  GLuint VertexArray_ = 0, Buffer_ = 0, Framebuffer_ = 0;
  GLuint Colorbuffer_ = 0;  // a texture: the offscreen back buffer
  GLuint Samplers_[2] = {0, 0};  // point, linear
  int Width_ = 0, Height_ = 0;
  std::vector<TVertex> Batch_;  // triangles waiting for one draw call
  bool BatchWholeTexels_ = true;  // every fan in the batch reads whole texels (SamplesWholeTexels)
  // Drawing straight into the window: it shows the back buffer 1:1 and nobody reads it back.
  bool Direct_ = false;
  bool KeepPicture_ = false;  // the back buffer is read back (lockable): never direct

  bool ResizeTarget(int width, int height);
  GLuint TextureName(TOrlixTexture& texture);
  void ChooseTarget();
  GLuint Target() const { return Direct_ ? 0 : Framebuffer_; }
  void Flush();
};

TGLDevice::~TGLDevice() {
  *Alive_ = false;
  SDL_GL_MakeCurrent(Window_, Context_);
  for (const GLuint program : Programs_) glDeleteProgram(program);
  glDeleteVertexArrays(1, &VertexArray_);
  glDeleteBuffers(1, &Buffer_);
  glDeleteFramebuffers(1, &Framebuffer_);
  glDeleteTextures(1, &Colorbuffer_);
  glDeleteSamplers(2, Samplers_);
  SDL_GL_DeleteContext(Context_);
}

bool TGLDevice::Setup(const TPresentParameters& params, std::string& error) {
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is not available";
    return false;
  }
  SDL_GL_SetSwapInterval(0);  // never wait for the display: the frame timer sets the pace
  const GLuint vertex = CompileShader(GL_VERTEX_SHADER, kVertexShader, error);
  const char* fragmentSources[2] = {kColourShader, kTexturedShader};
  for (int i = 0; i < 2; ++i) {
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentSources[i], error);
    if (!fragment) break;
    Programs_[i] = glCreateProgram();
    glAttachShader(Programs_[i], vertex);
    glAttachShader(Programs_[i], fragment);
    glLinkProgram(Programs_[i]);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(Programs_[i], GL_LINK_STATUS, &linked);
    if (!linked) {
      error = "shader program does not link";
      break;
    }
    glUseProgram(Programs_[i]);
    ViewportUniforms_[i] = glGetUniformLocation(Programs_[i], "Viewport");
    if (i == 1) glUniform1i(glGetUniformLocation(Programs_[i], "Texture"), 0);
  }
  glDeleteShader(vertex);
  if (!error.empty()) return false;

  glGenVertexArrays(1, &VertexArray_);
  glBindVertexArray(VertexArray_);
  glGenBuffers(1, &Buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, Buffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(TVertex), reinterpret_cast<void*>(offsetof(TVertex, X)));
  glEnableVertexAttribArray(1);  // ARGB in memory is B, G, R, A: the BGRA size reads it as RGBA
  glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TVertex),
                        reinterpret_cast<void*>(offsetof(TVertex, Color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(TVertex), reinterpret_cast<void*>(offsetof(TVertex, U)));

  glGenSamplers(2, Samplers_);
  for (int i = 0; i < 2; ++i) {
    const GLint filter = i == 0 ? GL_NEAREST : GL_LINEAR;
    glSamplerParameteri(Samplers_[i], GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(Samplers_[i], GL_TEXTURE_MAG_FILTER, filter);
    glSamplerParameteri(Samplers_[i], GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(Samplers_[i], GL_TEXTURE_WRAP_T, GL_REPEAT);
  }
  glGenFramebuffers(1, &Framebuffer_);
  glGenTextures(1, &Colorbuffer_);
  glDisable(GL_DEPTH_TEST);  // no depth buffer is asked for (CreateGLDevice)
  glDisable(GL_CULL_FACE);
  glDisable(GL_DITHER);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);  // alpha stays one (ResizeTarget)
  SetStates(TRenderStates{});
  KeepPicture_ = params.LockableBackBuffer;
  if (!ResizeTarget(params.BackBufferWidth, params.BackBufferHeight)) {
    error = "no offscreen framebuffer";
    return false;
  }
  ChooseTarget();
  if (glGetError() != GL_NO_ERROR) {
    error = "OpenGL setup failed";
    return false;
  }
  return true;
}

// The back buffer has no alpha (X8R8G8B8): destination alpha must read as one. The offscreen
// one is kept in BGRA order, which a software GL fills much faster than an RGB8 buffer, so it
// has alpha: cleared to one here and never written after (the colour mask, set in Setup).
bool TGLDevice::ResizeTarget(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == Width_ && height == Height_) return true;
  Width_ = width;
  Height_ = height;
  glBindTexture(GL_TEXTURE_2D, Colorbuffer_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Colorbuffer_, 0);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  glViewport(0, 0, width, height);
  for (int i = 0; i < 2; ++i) {
    glUseProgram(Programs_[i]);
    glUniform2f(ViewportUniforms_[i], float(width), float(height));
  }
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Offscreen only when the window shows the picture scaled, or when it is read back: the
// window's back buffer is gone after a swap. Chosen between frames, as the window may change.
void TGLDevice::ChooseTarget() {
  int outW = 0, outH = 0;
  platform::ShownPixelSize(Window_, outW, outH);
  Direct_ = !KeepPicture_ && outW == Width_ && outH == Height_;
  glBindFramebuffer(GL_FRAMEBUFFER, Target());
  glViewport(0, 0, Width_, Height_);
}

void TGLDevice::SetStates(const TRenderStates& states) {
  const TRenderStates& now = States();
  const bool drawChanges = states.AlphaBlendEnable != now.AlphaBlendEnable || states.SrcBlend != now.SrcBlend ||
                           states.DestBlend != now.DestBlend || states.MagFilter != now.MagFilter ||
                           states.MinFilter != now.MinFilter || states.ColorOp != now.ColorOp ||
                           states.AlphaOp != now.AlphaOp;
  if (drawChanges) Flush();
  TOrlixDeviceBase::SetStates(states);
}

GLuint TGLDevice::TextureName(TOrlixTexture& texture) {
  auto* gl = static_cast<TGLTexture*>(texture.DeviceData.get());
  if (texture.DeviceOwner != this || !gl) {
    auto made = std::make_shared<TGLTexture>();
    made->ContextAlive = Alive_;
    glGenTextures(1, &made->Name);
    texture.DeviceData = made;
    texture.DeviceOwner = this;
    texture.DeviceRevision = texture.Revision - 1;  // forces the upload below
    gl = made.get();
  }
  glBindTexture(GL_TEXTURE_2D, gl->Name);
  if (texture.DeviceRevision != texture.Revision) {
    const TUploadFormat f = UploadFormatOf(texture.Format);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, texture.Pitch / BytesPerPixel(texture.Format));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, f.AlphaOne ? GL_ONE : GL_ALPHA);
    glTexImage2D(GL_TEXTURE_2D, 0, f.Internal, texture.Width, texture.Height, 0, f.Format, f.Type, texture.Bits.data());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Drawing reads the GL copy from now on; an image list makes the bytes again should
    // another device need them.
    if (texture.Rebuildable) texture.Bits = {};
    texture.DeviceRevision = texture.Revision;
    texture.Handle = gl->Name;
  }
  return gl->Name;
}

void TGLDevice::DrawFan(const TVertex* fan, int primitiveCount) {
  const TTexturePtr& texture = Texture();
  if (texture && texture->Width > 0 && texture->Height > 0 && !texture->DeviceCopyCurrent(this)) {
    Flush();                // quads before keep the picture they were drawn with
    TextureName(*texture);  // a new or rewritten picture goes up now
  }
  if (States().MagFilter == TFilter::Linear && BatchWholeTexels_)
    BatchWholeTexels_ = texture && SamplesWholeTexels(fan, primitiveCount, texture->Width, texture->Height);
  // A rectangle reaching past the picture goes down cut to it: GL would clip it into
  // triangles a software GL can no longer fill as one rectangle on its fast path.
  TVertex cut[4];
  if (IsUprightRectangle(fan, primitiveCount)) {
    CutToPicture(fan, cut, Width_, Height_);
    fan = cut;
  }
  for (int i = 1; i <= primitiveCount; ++i) {
    Batch_.push_back(fan[0]);
    Batch_.push_back(fan[i]);
    Batch_.push_back(fan[i + 1]);
  }
}

// One draw call for all triangles since the last change of texture or blend state.
void TGLDevice::Flush() {
  if (Batch_.empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, Target());
  glViewport(0, 0, Width_, Height_);
  glBindVertexArray(VertexArray_);
  const TRenderStates& states = States();
  const TTexturePtr& texture = Texture();
  if (states.AlphaBlendEnable) {
    glEnable(GL_BLEND);
    glBlendFunc(BlendFactor(states.SrcBlend), BlendFactor(states.DestBlend));
  } else {
    glDisable(GL_BLEND);
  }
  glActiveTexture(GL_TEXTURE0);
  const bool textured = texture && texture->Width > 0 && texture->Height > 0;
  if (textured) TextureName(*texture);
  glBindSampler(0, Samplers_[states.MagFilter == TFilter::Linear && !BatchWholeTexels_ ? 1 : 0]);
  glUseProgram(Programs_[textured ? 1 : 0]);
  glBindBuffer(GL_ARRAY_BUFFER, Buffer_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(Batch_.size() * sizeof(TVertex)), Batch_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(Batch_.size()));
  Batch_.clear();
  BatchWholeTexels_ = true;
}

void TGLDevice::Clear(TColor32 color, bool) {
  Flush();
  glBindFramebuffer(GL_FRAMEBUFFER, Target());
  glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

// The back buffer, scaled to fit the window as shown with black bars: nearest when the
// scale is whole, linear otherwise.
void TGLDevice::Present() {
  Flush();
  if (Direct_) {
    SDL_GL_SwapWindow(Window_);
    ChooseTarget();
    return;
  }
  int outW = 0, outH = 0;
  platform::ShownPixelSize(Window_, outW, outH);
  const platform::TLetterbox box = platform::FitPicture(outW, outH, Width_, Height_);
  const bool whole = box.Width % Width_ == 0 && box.Height % Height_ == 0;
  // GL counts rows from the bottom.
  const int y = outH - box.Y - box.Height;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, Framebuffer_);
  glViewport(0, 0, outW, outH);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glBlitFramebuffer(0, 0, Width_, Height_, box.X, y, box.X + box.Width, y + box.Height, GL_COLOR_BUFFER_BIT,
                    whole ? GL_NEAREST : GL_LINEAR);
  SDL_GL_SwapWindow(Window_);
  ChooseTarget();
}

bool TGLDevice::ReadBackBuffer(TPixelImage& out) {
  Flush();
  if (Direct_) return false;  // shown and gone; a lockable back buffer stays offscreen
  glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer_);
  std::vector<std::uint32_t> rows(std::size_t(Width_) * Height_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, Width_, Height_, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
  out.Width = Width_;
  out.Height = Height_;
  out.Pixels.resize(rows.size());
  for (int y = 0; y < Height_; ++y) {  // GL rows run bottom-up
    const std::uint32_t* from = rows.data() + std::size_t(Height_ - 1 - y) * Width_;
    std::uint32_t* to = out.Pixels.data() + std::size_t(y) * Width_;
    for (int x = 0; x < Width_; ++x) to[x] = from[x] | 0xFF000000u;
  }
  return glGetError() == GL_NO_ERROR;
}

}  // namespace

bool IsSoftwareRasterizer(const std::string& renderer) {
  for (const char* software : {"llvmpipe", "softpipe", "swrast"})
    if (renderer.find(software) != std::string::npos) return true;
  return false;
}

namespace {

// A 3.3 core context for the window, made current; null when the window cannot carry one.
SDL_GLContext CreateContext(SDL_Window* window) {
  if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return nullptr;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Nothing reads depth or stencil; a window that has them keeps a software GL off its fast path.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  return SDL_GL_CreateContext(window);
}

}  // namespace

std::string ProbeGLRenderer(SDL_Window* window) {
  if (const char* fake = std::getenv("QUENRAX_GL_RENDERER")) return fake;
  // Loading a software GL to ask it its name would cost it most of the memory it takes.
  if (!platform::OffersDirectRendering(window)) return "swrast: the display offers no direct rendering";
  SDL_GLContext context = CreateContext(window);
  if (!context) return "";
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  std::string renderer = name ? name : "";
  SDL_GL_MakeCurrent(window, nullptr);
  SDL_GL_DeleteContext(context);
  return renderer;
}

std::unique_ptr<IOrlixDevice> CreateGLDevice(const TPresentParameters& params, SDL_Window* window,
                                             std::string& error) {
  if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
    error = "the window cannot carry OpenGL";
    return nullptr;
  }
  SDL_GLContext context = CreateContext(window);
  if (!context) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  auto device = std::make_unique<TGLDevice>(window, context);
  if (!device->Setup(params, error)) return nullptr;
  return device;
}

}  // namespace orlix
