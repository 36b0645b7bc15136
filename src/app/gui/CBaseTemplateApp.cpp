#include "app/gui/CBaseTemplateApp.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "app/gui/CBaseTemplateDlg.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopPlatform.h"
#include "screen/WindowFinder.h"
#include "settings/Settings.h"

namespace corvane {

int CBaseTemplateApp::Run(int argc, char** argv) {
  // The desktop comes first: without an X server Qt's xcb platform could
  // not even start to say so.
  DesktopPlatformChoice choice = ChooseDesktopPlatform();
  if (!choice.platform) {
    std::fprintf(stderr, "corvane: %s\n", choice.error.c_str());
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
      // A Wayland session without XWayland: tell the user in a window.
      QApplication app(argc, argv);
      QMessageBox::critical(nullptr, QStringLiteral("Corvane"),
                            QString::fromStdString(choice.error));
    }
    return 1;
  }
  // The program reads and drives X11 windows, so its own window must be one
  // too (under Wayland it runs through XWayland).
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  // The class name of every window of ours; the window finder skips it and
  // the poll looks for the bug-report window by it.
  QApplication::setApplicationName(QString::fromUtf8(kOwnWindowClass));
  QApplication::setQuitOnLastWindowClosed(false);

  PlatformScope installed(*choice.platform);
  // Waiting code (the shot's drag) keeps the window alive through this.
  ThePlatform().SetPumpHook([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });

  int code = 0;
  {
    CBaseTemplateDlg window;
    window.OnInitDialog();
    window.show();
    if (AlwaysOnTop) {
      window.raise();
      window.activateWindow();
    }
    code = app.exec();
  }
  ThePlatform().SetPumpHook(nullptr);
  return code;
}

}  // namespace corvane
