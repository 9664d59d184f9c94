// Path shapes of the drawing kit; each adds a closed sub-path to the current path.
#pragma once
#include <cairo.h>

#include <vector>

namespace assets::kit {

void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
void PolyPath(cairo_t* cr, const std::vector<double>& xy);  // x0,y0,x1,y1,...
// A polygon and its mirror about x = axis; points run from the top of the axis down one side,
// the mirror side is added in reverse.
void MirrorPath(cairo_t* cr, double axis, const std::vector<double>& halfXY);
// Rectangle with the top-left and bottom-right corners cut at 45 degrees.
void ChamferPath(cairo_t* cr, double x, double y, double w, double h, double cut);
// Rectangle with all four corners cut.
void OctPath(cairo_t* cr, double x, double y, double w, double h, double cut);

}  // namespace assets::kit
