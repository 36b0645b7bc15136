// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Our own support calls: the feature-request form, the maker's web pages, the
// instructions, the bug-report window, and opening web pages in the user's
// default browser. All run on the GUI thread; none reports failure.

#include <QString>
#include <QUrl>
#include <functional>
#include <string_view>

#include "platform/Platform.h"

class QWidget;

namespace corvane {

// Opens a page in the default browser (or a local file with its default
// program). Fire-and-forget: whether it opened is not checked.
void OpenWebPage(const QString& url);
void OpenWebPage(const QUrl& url);

// The Shuffle Bump lobby page of one room ("social", "beginner", ...).
void OpenLobbyPage(std::string_view tab);

// The maker's feature-request form.
void RequestAFeature();
// The maker's web site.
void Forum();
// The instructions: the user guide installed with the program, else the
// instructions page on the web site.
void HelpFile();
// Where HelpFile goes: the installed guide (kInstalledGuide, relative to the
// program's folder); when only its gzip-compressed copy is there, a copy
// unpacked into the cache folder that still finds the guide's pictures; the
// web page when neither is there or the copy cannot be made.
QUrl InstructionsUrl();
// Opens the non-modal "Send Bug Report" window, or raises it when it is open
// already. `source` names where the report was asked for ("hlpmenu");
// `gameWindow` is the game window the program knows (kNoWindow when none);
// `owner` (the main window) keeps it above itself and centres it.
void BugReport(const char* source, WindowId gameWindow, QWidget* owner = nullptr);

// Tests: replaces the browser with `opener` (an empty function restores it).
void SetUrlOpenerForTests(std::function<void(const QUrl&)> opener);

}  // namespace corvane
