// What every picture of the data files is drawn on: a Cairo canvas, single pictures and
// tile sheets, handed over as straight-alpha images.
#pragma once
#include <cairo.h>

#include <functional>
#include <string>

#include "AssetTypes.h"

namespace assets::kit {

// An ARGB32 Cairo surface with its context.
class TCanvas {
 public:
  TCanvas(int width, int height);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  cairo_t* Cr() const { return Context; }
  cairo_surface_t* Surface() const { return Target; }
  int Width() const { return W; }
  int Height() const { return H; }

 private:
  int W, H;
  cairo_surface_t* Target;
  cairo_t* Context;
};

// Sprites are filtered and scaled, so by default every tile keeps a clear 1 px rim; pictures
// meant to reach their edge (full-screen cards, the frame, tiled backdrops, bars) keep theirs.
enum class TRim { Clear, Keep };

using TDrawFunc = std::function<void(cairo_t* cr)>;
using TTileFunc = std::function<void(cairo_t* cr, int index)>;

TArtImage DrawSingle(const std::string& name, int width, int height, const TDrawFunc& draw, TRim rim = TRim::Clear);
// count tiles of tileWidth x tileHeight, cols per row; draw gets a context translated and
// clipped to the tile, and the tile's index.
TArtImage DrawSheet(const std::string& name, int tileWidth, int tileHeight, int count, int cols, const TTileFunc& draw,
                    TRim rim = TRim::Clear);

}  // namespace assets::kit
