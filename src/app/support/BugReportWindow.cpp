// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "app/support/BugReportWindow.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QSysInfo>
#include <QVBoxLayout>

#include "app/support/SupportCalls.h"
#include "app/support/Version.h"
#include "model/TableModel.h"
#include "screen/GameScreen.h"
#include "settings/WebAddresses.h"
#include "skin/ResourcePixmap.h"

namespace corvane {

namespace {

// Counts the first line of the description alone; the "Bug report: " prefix comes on top.
constexpr int kTitleMaxChars = 80;
// Its length counts within the limit: with 6000 characters and this 16-character mark, the text is
// cut to 5984 and the mark appended.
const QString kShortenedMark = QStringLiteral("\n[... shortened]");

// Cuts text to at most `max` characters without splitting a surrogate pair.
QString CutTo(QString text, qsizetype max) {
  // Example: with max 80 and an emoji whose high surrogate is the 80th character, truncating
  // leaves that half last, it is chopped, and 79 characters remain.
  if (text.size() <= max) return text;
  if (max <= 0) return {};
  text.truncate(max);
  if (text.back().isHighSurrogate()) text.chop(1);
  return text;
}

QString Shortened(const QString& text, qsizetype max) {
  // When max is smaller than the mark, CutTo gets zero or less and returns empty, so only the mark
  // comes back.
  if (text.size() <= max) return text;
  return CutTo(text, max - kShortenedMark.size()) + kShortenedMark;
}

QString DesktopName() {
  const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
  const QString session = qEnvironmentVariable("DESKTOP_SESSION");
  if (desktop.isEmpty() && session.isEmpty()) return QStringLiteral("unknown");
  // Cases: neither set gives "unknown"; equal values, or only the desktop, give the desktop; only
  // the session gives the session; two different values A and B give "A (session B)".
  if (session.isEmpty() || session == desktop) return desktop;
  if (desktop.isEmpty()) return session;
  return QStringLiteral("%1 (session %2)").arg(desktop, session);
}

QString GameWindowText(WindowId w) {
  if (w == kNoWindow) return QStringLiteral("none (no game window)");
  // The handle is in lowercase hex, such as 0x3a00007; a size is added only when a platform is up
  // and still knows the window.
  const QString handle = QStringLiteral("0x%1").arg(w, 0, 16);
  if (!HasPlatform()) return handle;
  const std::optional<ScreenRect> rect = ThePlatform().WindowRect(w);
  if (!rect) return handle + QStringLiteral(" (closed)");
  return QStringLiteral("%1, %2 x %3 pixels").arg(handle).arg(rect->Width()).arg(rect->Height());
}

}  // namespace

// Taken once when the window opens: ScreenState and LayoutKind are read as they are at that moment
// and not refreshed later.
BugReportFacts GatherBugReportFacts(const QString& source, WindowId gameWindow) {
  BugReportFacts facts;
  facts.version = QStringLiteral("Corvane %1").arg(QString::fromLatin1(kProgramVersion));
  facts.system =
      QStringLiteral("%1 (%2 %3)")
          .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion());
  facts.qt = QStringLiteral("%1 (platform %2)")
                 .arg(QString::fromLatin1(qVersion()), QGuiApplication::platformName());
  facts.desktop = DesktopName();
  facts.source = source;
  facts.gameWindow = GameWindowText(gameWindow);
  facts.screenState = QString::fromStdString(ScreenState);
  facts.layoutKind = LayoutKind;
  return facts;
}

QString BugReportBody(const BugReportFacts& facts, const QString& whatHappened,
                      const QString& screenshotNote) {
  // The first arg fills %1 to %7 with the seven strings; the second fills the lowest placeholder
  // left, %8, with the integer layoutKind.
  QString details = QStringLiteral(
                        "\n\n---\nProgram: %1\nSystem: %2\nQt: %3\nDesktop: %4\n"
                        "Reported from: %5\nGame window: %6\nScreen state: %7\nLayout kind: %8\n")
                        .arg(facts.version, facts.system, facts.qt, facts.desktop, facts.source,
                             facts.gameWindow, facts.screenState)
                        .arg(facts.layoutKind);
  if (!screenshotNote.isEmpty()) details += QStringLiteral("Screenshot: %1\n").arg(screenshotNote);
  const QString header = QStringLiteral("What happened:\n");
  QString description = whatHappened.trimmed();
  if (description.isEmpty()) description = QStringLiteral("(not described)");
  // Header and details stay whole and only the description gives way: with a 15-character header
  // and 400 characters of details, the description may take 5585.
  const qsizetype room = kReportBodyMaxChars - header.size() - details.size();
  return header + Shortened(description, room) + details;
}

QString BugReportTitle(const QString& whatHappened) {
  // Example: "  Crash on start\nmore" gives "Bug report: Crash on start"; a blank description
  // gives a title with the version instead.
  const QString firstLine = whatHappened.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
  if (firstLine.isEmpty()) {
    return QStringLiteral("Bug report: Corvane %1").arg(QString::fromLatin1(kProgramVersion));
  }
  return QStringLiteral("Bug report: ") + CutTo(firstLine, kTitleMaxChars);
}

QUrl BugReportUrl(const QString& title, const QString& body) {
  QByteArray address(kBugTrackerNewIssue);
  address += "?title=";
  address += QUrl::toPercentEncoding(title);
  address += "&body=";
  // Shortened again so a body from any caller stays within the limit in characters;
  // percent-encoding can still make the address several times that long.
  address += QUrl::toPercentEncoding(Shortened(body, kReportBodyMaxChars));
  return QUrl::fromEncoded(address, QUrl::StrictMode);
}

BugReportWindow::BugReportWindow(const QString& source, WindowId gameWindow, QWidget* parent)
    : QDialog(parent), gameWindow_(gameWindow), facts_(GatherBugReportFacts(source, gameWindow)) {
  // With the Close button wired to QWidget::close, closing also deletes the window and its child
  // widgets.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setWindowTitle(QString::fromLatin1(kBugReportWindowTitle));
  setWindowIcon(ResourceIcon(kAppIconId));

  auto* intro = new QLabel(
      tr("Describe what went wrong. Nothing is sent from here: the report opens in your web "
         "browser, where you can read it and send it yourself."),
      this);
  intro->setWordWrap(true);

  auto* whatLabel = new QLabel(tr("What happened?"), this);
  whatHappened_ = new QPlainTextEdit(this);
  whatHappened_->setObjectName(QStringLiteral("whatHappened"));
  whatHappened_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  whatLabel->setBuddy(whatHappened_);

  screenshot_ = new QCheckBox(tr("Attach a screenshot of the game area"), this);
  screenshot_->setObjectName(QStringLiteral("attachScreenshot"));
  screenshot_->setChecked(false);
  // Without a known game window there is nothing to capture, so the box cannot be checked.
  if (gameWindow_ == kNoWindow) {
    screenshot_->setEnabled(false);
    screenshot_->setToolTip(tr("No game window is known."));
  }
  screenshotNote_ = new QLabel(this);
  screenshotNote_->setObjectName(QStringLiteral("screenshotNote"));
  screenshotNote_->setWordWrap(true);
  screenshotNote_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  screenshotNote_->hide();

  auto* previewLabel = new QLabel(tr("The report:"), this);
  preview_ = new QPlainTextEdit(this);
  preview_->setObjectName(QStringLiteral("preview"));
  preview_->setReadOnly(true);
  preview_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  auto* open = new QPushButton(tr("Open report in browser"), this);
  open->setObjectName(QStringLiteral("openReport"));
  auto* close = new QPushButton(tr("Close"), this);
  close->setObjectName(QStringLiteral("close"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(open);
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addWidget(whatLabel);
  // Stretch 2 against the preview's 3: extra height is shared between the two in that ratio.
  layout->addWidget(whatHappened_, 2);
  layout->addWidget(screenshot_);
  layout->addWidget(screenshotNote_);
  layout->addWidget(previewLabel);
  layout->addWidget(preview_, 3);
  layout->addLayout(buttons);
  resize(480, 520);

  // Each keystroke rebuilds the whole body for the preview.
  connect(whatHappened_, &QPlainTextEdit::textChanged, this, &BugReportWindow::UpdatePreview);
  connect(screenshot_, &QCheckBox::toggled, this, &BugReportWindow::OnScreenshotToggled);
  connect(open, &QPushButton::clicked, this, &BugReportWindow::OnOpenReport);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  // Fills the preview before any typing, with "(not described)" as the description.
  UpdatePreview();
}

BugReportWindow::~BugReportWindow() = default;

QString BugReportWindow::ReportTitle() const {
  return BugReportTitle(whatHappened_->toPlainText());
}

QString BugReportWindow::ReportBody() const {
  QString note;
  // A note appears only for a screenshot that was saved; a failed capture leaves the path empty
  // and the report without a note.
  if (screenshot_->isChecked() && !screenshotPath_.isEmpty()) {
    note = tr("taken (%1), to be attached by hand").arg(QFileInfo(screenshotPath_).fileName());
  }
  return BugReportBody(facts_, whatHappened_->toPlainText(), note);
}

void BugReportWindow::UpdatePreview() {
  preview_->setPlainText(ReportBody());
}

void BugReportWindow::OnScreenshotToggled(bool checked) {
  // Cleared first so that unchecking, or a failed new capture, leaves no earlier file name in the
  // report.
  screenshotPath_.clear();
  if (checked) {
    if (SaveScreenshot()) {
      screenshotNote_->setText(
          tr("The screenshot is saved as %1. Web forms cannot take files through their address: "
             "attach it to the report by hand.")
              .arg(QDir::toNativeSeparators(screenshotPath_)));
    } else {
      screenshotNote_->setText(tr("The game window could not be captured."));
    }
    screenshotNote_->show();
  } else {
    screenshotNote_->clear();
    screenshotNote_->hide();
  }
  UpdatePreview();
}

bool BugReportWindow::SaveScreenshot() {
  if (gameWindow_ == kNoWindow || !HasPlatform()) return false;
  const Platform& platform = ThePlatform();
  const std::optional<ScreenRect> rect = platform.WindowRect(gameWindow_);
  if (!rect || rect->IsEmpty()) return false;
  // The screen area the window covers is captured, so whatever lies over the game window at that
  // moment is in the picture.
  const Bitmap picture =
      platform.CaptureScreen(rect->left, rect->top, rect->Width(), rect->Height());
  if (picture.IsNull()) return false;
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (folder.isEmpty() || !QDir().mkpath(folder)) return false;
  // The millisecond time stamp gives two captures within the same second two different files.
  const QString path = QDir(folder).filePath(
      QStringLiteral("bug-report-%1.png")
          .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"))));
  if (!ToQImage(picture).save(path, "PNG")) return false;
  screenshotPath_ = path;
  return true;
}

void BugReportWindow::OnOpenReport() {
  // Title and body are built from the text as it stands at the click.
  OpenWebPage(BugReportUrl(ReportTitle(), ReportBody()));
}

}  // namespace corvane
