#include "engine/FontFaces.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <map>
#include <tuple>

namespace orlix {

namespace {

std::string Lower(std::string text) {
  // The cast matters because tolower is undefined for negative values, which bytes above 127
  // become where char is signed.
  for (char& ch : text) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

// One FreeType library for the program; faces are opened per typeface.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    // A failed start is remembered as null and not retried, which leaves typefaces without faces.
    if (FT_Init_FreeType(&made) != 0) made = nullptr;
    return made;
  }();
  return library;
}

// Asks fontconfig once per family, weight and slant. Failures are cached too, as an empty Path.
// Success doesn't prove the family is installed, since fontconfig answers with its nearest match.
bool ResolveFamily(const std::string& family, bool bold, bool italic, TFaceFile& out) {
  static std::map<std::tuple<std::string, bool, bool>, TFaceFile> cache;
  const auto key = std::make_tuple(family, bold, italic);
  if (auto it = cache.find(key); it != cache.end()) {
    out = it->second;
    return !out.Path.empty();
  }
  TFaceFile found;
  if (FcInit()) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must come before the match: they apply the configured aliases and fill in
    // the properties the pattern leaves open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
      FcChar8* file = nullptr;
      int index = 0;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // The file string belongs to the match, so it is copied before the match is destroyed.
        found.Path = reinterpret_cast<const char*>(file);
        found.Index = index;
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  cache[key] = found;
  out = found;
  return !found.Path.empty();
}

}  // namespace

// Stand-ins from fonts-dejavu-core/-extra, fonts-liberation2, fonts-urw-base35 and fonts-b612.
const std::vector<TFaceMapping>& FaceTable() {
  static const std::vector<TFaceMapping> table = {
      {"DS Crystal", "B612 Mono", false},     // digital readout: a face made for cockpit displays
      {"Impact", "Nimbus Sans Narrow", true},  // heavy condensed sans
      {"Friday13", "URW Bookman", true},       // bold display face
      {"Verdana", "DejaVu Sans", false},       // the wide humanist sans it was modelled on
      {"Arial", "Liberation Sans", false},     // metric-compatible
  };
  return table;
}

const std::vector<const char*>& FallbackFamilies() {
  static const std::vector<const char*> families = {"DejaVu Sans", "Liberation Sans"};
  return families;
}

// bold is only ever raised, never cleared: "impact" with bold false gives "Nimbus Sans Narrow" and
// bold true.
std::string MappedFamily(const std::string& requested, bool& bold) {
  const std::string wanted = Lower(requested);
  for (const TFaceMapping& mapping : FaceTable()) {
    if (Lower(mapping.Requested) == wanted) {
      bold = bold || mapping.Bold;
      return mapping.Family;
    }
  }
  return requested.empty() ? std::string(FallbackFamilies().front()) : requested;
}

std::vector<TFaceFile> ResolveFaceChain(const std::string& requested, bool bold, bool italic) {
  std::vector<TFaceFile> chain;
  const auto add = [&](const std::string& family) {
    TFaceFile file;
    if (!ResolveFamily(family, bold, italic, file)) return;
    // Verdana maps to DejaVu Sans, which is also the first fallback; the same file and index is
    // kept once.
    for (const TFaceFile& known : chain)
      if (known.Path == file.Path && known.Index == file.Index) return;
    chain.push_back(file);
  };
  add(MappedFamily(requested, bold));
  for (const char* family : FallbackFamilies()) add(family);
  return chain;
}

// ---- Typeface --------------------------------------------------------------------------

struct TTypeface::TFace {
  FT_Face Face = nullptr;
  bool Embolden = false;  // bold asked for, the face is not
  bool Slant = false;     // italic asked for, the face is upright
  ~TFace() {
    if (Face) FT_Done_Face(Face);
  }
};

TTypeface::TTypeface(const std::string& requested, int pixelHeight, bool bold, bool italic, bool antialiased)
    : PixelHeight_(std::max(pixelHeight, 1)), Italic_(italic), Antialiased_(antialiased) {
  FT_Library library = Library();
  if (!library) return;
  bool wantBold = bold;
  // Called just for the weight. The chain below takes the original bold because it applies the
  // table itself.
  MappedFamily(requested, wantBold);
  Bold_ = wantBold;
  for (const TFaceFile& file : ResolveFaceChain(requested, bold, italic)) {
    auto face = std::make_unique<TFace>();
    if (FT_New_Face(library, file.Path.c_str(), file.Index, &face->Face) != 0) {
      // Cleared so that the destructor doesn't close a face that was never opened.
      face->Face = nullptr;
      continue;
    }
    if (FT_Set_Pixel_Sizes(face->Face, 0, FT_UInt(PixelHeight_)) != 0) continue;
    // Compared with the face actually found, so a face that is already bold isn't thickened twice.
    face->Embolden = Bold_ && !(face->Face->style_flags & FT_STYLE_FLAG_BOLD);
    face->Slant = Italic_ && !(face->Face->style_flags & FT_STYLE_FLAG_ITALIC);
    if (Faces_.empty()) {
      PrimaryPath_ = file.Path;
      // Line metrics as the system's text extent has them: the OS/2 table's Windows ascent and
      // descent, which cover every glyph; the size's own metrics when the face has no table.
      const FT_Size_Metrics& metrics = face->Face->size->metrics;
      // FreeType metrics are in 64ths of a pixel, and adding 63 rounds up: 833 becomes 14 pixels.
      // The descender is negative below the baseline, hence the sign change.
      Ascent_ = int((metrics.ascender + 63) >> 6);
      Descent_ = int((-metrics.descender + 63) >> 6);
      const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face->Face, FT_SFNT_OS2));
      if (os2 && os2->version != 0xFFFF && face->Face->units_per_EM > 0 && os2->usWinAscent + os2->usWinDescent > 0) {
        const long units = face->Face->units_per_EM;
        // Scales font units to pixels, rounding up: 1900 of 2048 units at 16 pixels is 14.84,
        // giving 15.
        Ascent_ = int((long(os2->usWinAscent) * PixelHeight_ + units - 1) / units);
        Descent_ = int((long(os2->usWinDescent) * PixelHeight_ + units - 1) / units);
      }
      if (Ascent_ + Descent_ <= 0) Ascent_ = PixelHeight_;
    }
    Faces_.push_back(std::move(face));
  }
}

// Defined here because destroying the faces needs the complete TFace, which the header only
// declares.
TTypeface::~TTypeface() = default;

bool TTypeface::Valid() const { return !Faces_.empty(); }

bool TTypeface::Find(char32_t codePoint, TFace*& face, unsigned& glyphIndex) {
  for (const auto& candidate : Faces_) {
    const FT_UInt index = FT_Get_Char_Index(candidate->Face, FT_ULong(codePoint));
    // Index 0 is FreeType's missing glyph, so the search moves on to the next face.
    if (index != 0) {
      face = candidate.get();
      glyphIndex = index;
      return true;
    }
  }
  return false;
}

bool TTypeface::HasGlyph(char32_t codePoint) {
  TFace* face = nullptr;
  unsigned index = 0;
  return codePoint >= 32 && Find(codePoint, face, index);
}

// Loads the glyph into its face's slot with the synthetic bold and slant applied.
bool TTypeface::Load(char32_t codePoint, TFace*& face) {
  if (codePoint < 32) return false;
  unsigned index = 0;
  if (!Find(codePoint, face, index)) return false;
  // Embedded bitmaps are refused because slanting works on outlines. The target matches the mode
  // Render uses later.
  const FT_Int32 flags = Antialiased_ ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
  if (FT_Load_Glyph(face->Face, index, flags | FT_LOAD_NO_BITMAP) != 0) return false;
  if (face->Slant) FT_GlyphSlot_Oblique(face->Face->glyph);
  // Emboldening can widen the advance, so callers read it after Load.
  if (face->Embolden) FT_GlyphSlot_Embolden(face->Face->glyph);
  return true;
}

// Rounds 64ths to the nearest pixel: 600 gives 9. Glyphs that can't be loaded are cached as 0,
// which saves searching the chain again.
int TTypeface::Advance(char32_t codePoint) {
  if (auto it = AdvanceCache_.find(codePoint); it != AdvanceCache_.end()) return it->second;
  TFace* face = nullptr;
  int advance = 0;
  if (Load(codePoint, face)) advance = int((face->Face->glyph->advance.x + 32) >> 6);
  AdvanceCache_[codePoint] = advance;
  return advance;
}

// out is reset first, so a failed load leaves it empty; if only the rasterising fails, Advance is
// already set.
bool TTypeface::Render(char32_t codePoint, TGlyphImage& out) {
  out = TGlyphImage{};
  TFace* face = nullptr;
  if (!Load(codePoint, face)) return false;
  FT_GlyphSlot slot = face->Face->glyph;
  out.Advance = int((slot->advance.x + 32) >> 6);
  if (FT_Render_Glyph(slot, Antialiased_ ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return false;
  const FT_Bitmap& bitmap = slot->bitmap;
  out.Width = int(bitmap.width);
  out.Height = int(bitmap.rows);
  out.Left = slot->bitmap_left;
  out.Top = slot->bitmap_top;
  out.Coverage.assign(std::size_t(out.Width) * std::size_t(out.Height), 0);
  for (int y = 0; y < out.Height; ++y) {
    // Rows are stepped by pitch, in bytes, which can differ from the width through padding or
    // packed bits.
    const unsigned char* row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
    for (int x = 0; x < out.Width; ++x) {
      std::uint8_t value = 0;
      // Monochrome rows hold eight pixels a byte, leftmost in the high bit: x = 10 tests 0x20 in
      // byte 1.
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) value = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) value = row[x];
      out.Coverage[std::size_t(y) * std::size_t(out.Width) + std::size_t(x)] = value;
    }
  }
  return true;
}

}  // namespace orlix
