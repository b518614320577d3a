/*
 * Takes the smoke test's picture in steps on the GTK main loop: an idle callback starts a one-shot
 * timer, the timer asks WebKit for the visible page, and the completion callback writes the PNG
 * and closes the window. The steps share one raw `Shell` pointer, so the shell must outlive them.
 */
#include <cstdio>

#include "shell/page_channel.hpp"

namespace virelda::shell {

namespace {

// Long enough for the page to draw what the status reply brought.
constexpr guint kSettleMs = 1500;

void close_window(Shell& shell) {
  if (shell.window != nullptr) gtk_widget_destroy(shell.window);
}

void on_snapshot(GObject* view, GAsyncResult* result, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  GError* error = nullptr;
  cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, &error);
  // `error` stays null when the snapshot arrived but the PNG failed, hence the fallback text
  // below.
  if (surface == nullptr || cairo_surface_write_to_png(surface, shell.smoke_shot->c_str()) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "virelda: no snapshot: %s\n", error != nullptr ? error->message : "cannot write it");
    shell.exit_code = 1;
  }
  g_clear_error(&error);
  if (surface != nullptr) cairo_surface_destroy(surface);
  close_window(shell);
}

gboolean take_snapshot(gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  if (shell.view == nullptr) return G_SOURCE_REMOVE;
  webkit_web_view_get_snapshot(shell.view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                               on_snapshot, &shell);
  return G_SOURCE_REMOVE;
}

gboolean begin_snapshot(gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  // However often this is queued, only the first run starts the timer.
  if (!shell.smoke_started) {
    shell.smoke_started = true;
    g_timeout_add(kSettleMs, take_snapshot, &shell);
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

void start_smoke_snapshot_later(Shell& shell) { g_idle_add(begin_snapshot, &shell); }

}  // namespace virelda::shell
