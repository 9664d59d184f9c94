// The faces behind the names the game asks for, and a FreeType rasteriser over them. The game
// names proprietary faces; each maps to a freely licensed one from the system's font packages,
// resolved with fontconfig. A glyph missing from the face comes from the next face of the
// fallback chain, so Latin, digits, punctuation and the Cyrillic of code page 1251 all render.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orlix {

struct TFaceMapping {
  const char* Requested;  // as the game names it (matched without regard to case)
  const char* Family;     // fontconfig family
  bool Bold;              // the stand-in's weight is bold whatever the request says
};
// The one table of stand-ins.
const std::vector<TFaceMapping>& FaceTable();
// Families tried, in order, for glyphs the chosen face lacks.
const std::vector<const char*>& FallbackFamilies();

// A face file as fontconfig resolved it.
struct TFaceFile {
  std::string Path;
  int Index = 0;
};
// The family a requested name stands for: the table's entry, else the name itself.
std::string MappedFamily(const std::string& requested, bool& bold);
// The files of the chain for a request: the mapped face first, then the fallbacks (no duplicates).
std::vector<TFaceFile> ResolveFaceChain(const std::string& requested, bool bold, bool italic);

// A rendered glyph: 8-bit coverage rows, placed relative to the pen on the baseline.
struct TGlyphImage {
  int Width = 0, Height = 0;
  int Left = 0;  // from the pen to the first column
  int Top = 0;   // from the baseline up to the first row
  int Advance = 0;
  std::vector<std::uint8_t> Coverage;  // Width * Height
};

// A face chain opened at one pixel size (the em height).
class TTypeface {
 public:
  TTypeface(const std::string& requested, int pixelHeight, bool bold, bool italic, bool antialiased);
  ~TTypeface();
  TTypeface(const TTypeface&) = delete;
  TTypeface& operator=(const TTypeface&) = delete;

  bool Valid() const;
  int PixelHeight() const { return PixelHeight_; }
  int Ascent() const { return Ascent_; }    // pixels above the baseline
  int Descent() const { return Descent_; }  // pixels below it
  int Height() const { return Ascent_ + Descent_; }
  // Horizontal advance in whole pixels; 0 for control characters and glyphs no face has.
  int Advance(char32_t codePoint);
  bool Render(char32_t codePoint, TGlyphImage& out);
  bool HasGlyph(char32_t codePoint);
  const std::string& PrimaryPath() const { return PrimaryPath_; }

 private:
  struct TFace;
  std::vector<std::unique_ptr<TFace>> Faces_;
  int PixelHeight_ = 0;
  int Ascent_ = 0, Descent_ = 0;
  bool Bold_ = false, Italic_ = false, Antialiased_ = true;
  std::string PrimaryPath_;
  std::map<char32_t, int> AdvanceCache_;

  bool Find(char32_t codePoint, TFace*& face, unsigned& glyphIndex);
  bool Load(char32_t codePoint, TFace*& face);
};

}  // namespace orlix
