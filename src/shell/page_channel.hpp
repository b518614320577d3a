#pragma once
// The message channel between the page and the core: calls from the page go
// to the dispatcher (or to the host calls), each is answered once, and the
// core's events reach the page. Everything that touches the page runs on the
// GTK main thread.

#include "shell/shell.hpp"

namespace virelda::shell {

// Registers the "virelda" message handler and makes the page the receiver of
// the core's events.
void connect_page_channel(Shell& shell, WebKitUserContentManager* manager);

// Smoke test: takes the window's snapshot a moment after the first status
// reply has reached the page, writes it and closes the window. Safe to call
// from any thread; only the first call counts.
void start_smoke_snapshot_later(Shell& shell);

}  // namespace virelda::shell
