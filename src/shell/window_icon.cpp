/*
 * Paints the icon with cairo on an in-memory surface and copies it into a pixbuf. Later shapes
 * cover earlier ones, so the square comes first, then the lines, then the circles that hide the
 * line ends. The coordinates are fixed for 32 pixels and do not follow `kIconSize`.
 */
#include "shell/window_icon.hpp"

#include <gdk/gdk.h>

#include <array>
#include <cmath>

namespace virelda::shell {

namespace {

struct Point {
  double x, y;
};

// Leaves the path for the caller to fill; cairo joins each corner arc to the next with a straight
// edge.
void rounded_square(cairo_t* cr, double size, double radius) {
  const double pi = std::acos(-1.0);
  cairo_new_sub_path(cr);
  cairo_arc(cr, size - radius, radius, radius, -pi / 2, 0);
  cairo_arc(cr, size - radius, size - radius, radius, 0, pi / 2);
  cairo_arc(cr, radius, size - radius, radius, pi / 2, pi);
  cairo_arc(cr, radius, radius, radius, pi, 3 * pi / 2);
  cairo_close_path(cr);
}

void circle(cairo_t* cr, Point at, double radius, double r, double g, double b) {
  cairo_arc(cr, at.x, at.y, radius, 0, 2 * std::acos(-1.0));
  cairo_set_source_rgb(cr, r, g, b);
  cairo_fill(cr);
}

}  // namespace

GdkPixbuf* draw_window_icon() {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kIconSize, kIconSize);
  cairo_t* cr = cairo_create(surface);

  rounded_square(cr, kIconSize, 6);
  cairo_set_source_rgb(cr, 0.30, 0.19, 0.11);
  cairo_fill(cr);

  const Point top{16, 7};
  const std::array<Point, 2> middle{{{9, 16}, {23, 16}}};
  const std::array<Point, 4> bottom{{{5, 25}, {12, 25}, {20, 25}, {27, 25}}};
  cairo_set_source_rgb(cr, 0.93, 0.89, 0.80);
  cairo_set_line_width(cr, 1.2);
  for (std::size_t i = 0; i < middle.size(); ++i) {
    cairo_move_to(cr, top.x, top.y);
    cairo_line_to(cr, middle[i].x, middle[i].y);
    // Middle circle i joins bottom circles 2i and 2i + 1: i = 1 gives 2 and 3, at x = 20 and 27.
    for (std::size_t j = 2 * i; j < 2 * i + 2; ++j) {
      cairo_move_to(cr, middle[i].x, middle[i].y);
      cairo_line_to(cr, bottom[j].x, bottom[j].y);
    }
  }
  cairo_stroke(cr);

  circle(cr, top, 3.2, 0.87, 0.67, 0.20);
  for (const Point& at : middle) circle(cr, at, 2.6, 1, 1, 1);
  for (const Point& at : bottom) circle(cr, at, 2.2, 1, 1, 1);

  cairo_destroy(cr);
  GdkPixbuf* icon = gdk_pixbuf_get_from_surface(surface, 0, 0, kIconSize, kIconSize);
  cairo_surface_destroy(surface);
  return icon;
}

}  // namespace virelda::shell
