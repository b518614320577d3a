#pragma once
// The window's icon, drawn at start rather than read from disk: a dark brown
// rounded square holding a small pedigree, one gold circle above two white
// ones, each above two more, joined by light lines.

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace virelda::shell {

inline constexpr int kIconSize = 32;

// A new 32 by 32 RGBA image; the caller owns the reference.
[[nodiscard]] GdkPixbuf* draw_window_icon();

}  // namespace virelda::shell
