// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The "Send Bug Report" window: gathers what a report needs (program,
// system, what the program last saw of the game, the user's description and,
// if the user asks for it, a screenshot of the game window saved to a file),
// shows the report, and opens it prefilled on the bug tracker's web form.
// Nothing leaves the computer unless the user sends that form.

#include <QDialog>
#include <QString>
#include <QUrl>

#include "platform/Platform.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;

namespace corvane {

inline constexpr const char* kBugReportWindowTitle = "Send Bug Report";
// Longest report body put into the web form's address.
inline constexpr int kReportBodyMaxChars = 6000;

// The facts of a report, gathered when the window opens.
struct BugReportFacts {
  QString version;      // program version text
  QString system;       // operating system and kernel
  QString qt;           // Qt version and windowing platform
  QString desktop;      // desktop session, "unknown" when not known
  QString source;       // where the report was asked for
  QString gameWindow;   // handle and size, or that there is none
  QString screenState;  // ScreenState of the last scan
  int layoutKind = 0;   // LayoutKind of the last location
};

BugReportFacts GatherBugReportFacts(const QString& source, WindowId gameWindow);

// The report text: the user's description, then the facts and the screenshot
// note (empty: no screenshot). The description is shortened so that the
// whole text stays within kReportBodyMaxChars.
QString BugReportBody(const BugReportFacts& facts, const QString& whatHappened,
                      const QString& screenshotNote);
// A title from the first line of the description.
QString BugReportTitle(const QString& whatHappened);
// The bug tracker's new-report form with title and body filled in
// (percent-encoded; the body cut to kReportBodyMaxChars).
QUrl BugReportUrl(const QString& title, const QString& body);

class BugReportWindow : public QDialog {
  Q_OBJECT

 public:
  // A top-level, non-modal window that deletes itself when closed.
  BugReportWindow(const QString& source, WindowId gameWindow, QWidget* parent = nullptr);
  ~BugReportWindow() override;

  QString ReportTitle() const;
  QString ReportBody() const;
  // The screenshot file saved for this report; empty when none.
  QString ScreenshotPath() const { return screenshotPath_; }

 private:
  void OnScreenshotToggled(bool checked);
  void OnOpenReport();
  void UpdatePreview();
  // Captures the game window and saves it as PNG in the cache folder.
  bool SaveScreenshot();

  WindowId gameWindow_;
  BugReportFacts facts_;
  QString screenshotPath_;
  QPlainTextEdit* whatHappened_ = nullptr;
  QCheckBox* screenshot_ = nullptr;
  QLabel* screenshotNote_ = nullptr;
  QPlainTextEdit* preview_ = nullptr;
};

}  // namespace corvane
