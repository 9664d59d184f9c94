/*
 * Appends closed outlines to a Cairo path and leaves filling or stroking to the caller. Each shape
 * starts a new sub-path, so no line joins it to what came before and several can share one fill.
 */
#include "kit/Paths.h"

#include <algorithm>

#include "kit/Shaping.h"

namespace assets::kit {

void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  // A zero radius would make the scale below impossible to invert, which puts the context in an
  // error state.
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
  cairo_close_path(cr);
  // The path keeps its shape once the scale is undone, so a later stroke has an even width.
  cairo_restore(cr);
}

void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Larger radii would make the corners overlap: a 100 x 20 box is held to 10, which gives round
  // ends.
  r = std::min(r, std::min(w, h) / 2);
  cairo_new_sub_path(cr);
  // Cairo links each arc to the end of the previous one, which draws the straight sides.
  cairo_arc(cr, x + w - r, y + r, r, -Pi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, Pi / 2);
  cairo_arc(cr, x + r, y + h - r, r, Pi / 2, Pi);
  cairo_arc(cr, x + r, y + r, r, Pi, 3 * Pi / 2);
  cairo_close_path(cr);
}

// A fresh sub-path has no current point, so its first line_to is a move_to.
void PolyPath(cairo_t* cr, const std::vector<double>& xy) {
  cairo_new_sub_path(cr);
  for (std::size_t i = 0; i + 1 < xy.size(); i += 2) cairo_line_to(cr, xy[i], xy[i + 1]);
  cairo_close_path(cr);
}

void MirrorPath(cairo_t* cr, double axis, const std::vector<double>& half) {
  cairo_new_sub_path(cr);
  for (std::size_t i = 0; i + 1 < half.size(); i += 2) cairo_line_to(cr, half[i], half[i + 1]);
  // Walks the pairs backwards with x reflected: about axis 50, x = 30 becomes 70. It starts from
  // the end of the list, so half must hold whole pairs.
  for (std::size_t i = half.size(); i >= 2; i -= 2) cairo_line_to(cr, 2 * axis - half[i - 2], half[i - 1]);
  cairo_close_path(cr);
}

void ChamferPath(cairo_t* cr, double x, double y, double w, double h, double cut) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, x + cut, y);
  cairo_line_to(cr, x + w, y);
  cairo_line_to(cr, x + w, y + h - cut);
  cairo_line_to(cr, x + w - cut, y + h);
  cairo_line_to(cr, x, y + h);
  cairo_line_to(cr, x, y + cut);
  cairo_close_path(cr);
}

// cut is not limited here; beyond half the shorter side the edges cross.
void OctPath(cairo_t* cr, double x, double y, double w, double h, double cut) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, x + cut, y);
  cairo_line_to(cr, x + w - cut, y);
  cairo_line_to(cr, x + w, y + cut);
  cairo_line_to(cr, x + w, y + h - cut);
  cairo_line_to(cr, x + w - cut, y + h);
  cairo_line_to(cr, x + cut, y + h);
  cairo_line_to(cr, x, y + h - cut);
  cairo_line_to(cr, x, y + cut);
  cairo_close_path(cr);
}

}  // namespace assets::kit
