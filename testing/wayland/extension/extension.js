// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// For private test desktops only, never for a user's session: turns on the
// shell's unsafe mode, so that org.gnome.Shell.Eval answers the tests (window
// titles, classes, frame rectangles), and hides the overview that the shell
// shows at start-up, so that new windows are on the plain desktop.
const Main = imports.ui.main;

class TestSession {
  enable() {
    global.context.unsafe_mode = true;
    if (Main.layoutManager._startingUp) {
      this._startup = Main.layoutManager.connect('startup-complete', () => Main.overview.hide());
    } else {
      Main.overview.hide();
    }
  }

  disable() {
    if (this._startup) {
      Main.layoutManager.disconnect(this._startup);
      this._startup = 0;
    }
    global.context.unsafe_mode = false;
  }
}

/** Called once by the shell when it loads the extension. */
function init() {
  return new TestSession();
}
