// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// standin-window: the stand-in game as a native window of its own (a
// Wayland client under QT_QPA_PLATFORM=wayland), for the tests of desktops
// where a browser is no X11 window. It runs the game as standin-server does
// and serves the same /truth and /control on 127.0.0.1, and shows the game
// picture pixel for pixel at the place the truth names (StandinServer's
// picture offset), like the browser page: the window's own pixels are the
// page's. The pointer's press, moves and release go to the game; each open
// prompt gets a top-level window of its own, titled as the game's prompt and
// drawn from the prompt's picture. Prints its address (one line on standard
// output) and runs until it is closed, killed, or --exit-after seconds pass.
//
// The windows carry no decorations (QT_WAYLAND_DISABLE_WINDOWDECORATION), so
// that a window's surface is exactly its picture: a window stream of it
// starts with the page at its top-left pixel.

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "standin/server/CommandLine.h"
#include "standin/server/StandinServer.h"

namespace {

using corvane::Bitmap;
using corvane::Pixel;
using corvane::standin::PromptKind;
using corvane::standin::StandinServer;

constexpr int kPageWidth = StandinServer::kPictureLeft * 2 + corvane::standin::kGameWidth;
constexpr int kPageHeight = StandinServer::kPictureTop + corvane::standin::kGameHeight + 40;
constexpr int kHeaderHeight = 40;

// The picture as an opaque QImage (Bitmap pixels are 0x00RRGGBB).
QImage ToImage(const Bitmap& picture) {
  QImage image(picture.Width(), picture.Height(), QImage::Format_RGB32);
  for (int y = 0; y < picture.Height(); ++y) {
    const Pixel* from = picture.Row(y);
    auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < picture.Width(); ++x)
      to[x] = 0xFF000000u | from[x];
  }
  return image;
}

bool SamePixels(const Bitmap& a, const Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    if (std::memcmp(a.Row(y), b.Row(y), sizeof(Pixel) * static_cast<std::size_t>(a.Width())) != 0)
      return false;
  }
  return true;
}

// A window that shows one picture at an offset and sends the pointer's
// events, in the picture's coordinates, as /input lines: "d x y" for the
// page (prompt -1), "pd KIND x y" for a prompt window.
class PictureWindow : public QRasterWindow {
 public:
  PictureWindow(StandinServer& server, int prompt, QPoint offset)
      : server_(server), prompt_(prompt), offset_(offset) {}

  void Show(const Bitmap& picture) {
    if (SamePixels(picture, shown_)) return;
    shown_ = picture;
    image_ = ToImage(picture);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    if (prompt_ < 0) {
      p.fillRect(QRect(0, 0, width(), height()), QColor(0xf5, 0xf5, 0xf5));
      p.fillRect(QRect(0, 0, width(), kHeaderHeight), QColor(0x2b, 0x57, 0x97));
    }
    p.drawImage(offset_, image_);
  }
  void mousePressEvent(QMouseEvent* e) override { Send("d", e); }
  void mouseMoveEvent(QMouseEvent* e) override { Send("m", e); }
  void mouseReleaseEvent(QMouseEvent* e) override { Send("u", e); }

 private:
  void Send(const char* what, QMouseEvent* e) {
    const QPoint at = e->position().toPoint() - offset_;
    const std::string point = std::to_string(at.x()) + ' ' + std::to_string(at.y());
    if (prompt_ < 0) {
      server_.Input(std::string(what) + ' ' + point);
    } else if (what[0] != 'm') {
      server_.Input(std::string("p") + what + ' ' + std::to_string(prompt_) + ' ' + point);
    }
  }

  StandinServer& server_;
  int prompt_;
  QPoint offset_;
  Bitmap shown_;
  QImage image_;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_WAYLAND_DISABLE_WINDOWDECORATION"))
    qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
  corvane::standin::ServerCommandLine line;
  line.port = 0;
  if (!corvane::standin::ParseServerCommandLine(argc, argv, "standin-window", line)) return 2;

  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName("standin-window");
  QGuiApplication::setDesktopFileName("corvane-standin-window");

  StandinServer server(line.options);
  const int bound = server.Start(static_cast<int>(line.port));
  if (bound < 0) {
    std::fprintf(stderr, "standin-window: cannot listen on 127.0.0.1:%lld\n", line.port);
    return 1;
  }

  PictureWindow page(server, -1, QPoint(StandinServer::kPictureLeft, StandinServer::kPictureTop));
  page.setTitle(StandinServer::kPageTitle);
  page.setMinimumSize(QSize(kPageWidth, kPageHeight));
  page.setMaximumSize(QSize(kPageWidth, kPageHeight));
  page.resize(kPageWidth, kPageHeight);
  page.show();

  std::map<PromptKind, std::unique_ptr<PictureWindow>> prompts;
  Bitmap picture;
  std::vector<PromptKind> open;
  QTimer frames;
  QObject::connect(&frames, &QTimer::timeout, [&] {
    server.Picture(picture, open);
    page.Show(picture);
    for (auto it = prompts.begin(); it != prompts.end();) {
      if (std::find(open.begin(), open.end(), it->first) == open.end()) {
        it = prompts.erase(it);
      } else {
        ++it;
      }
    }
    for (PromptKind kind : open) {
      const Bitmap prompt = server.PromptPicture(kind);
      if (prompt.Width() == 0) continue;
      auto& window = prompts[kind];
      if (!window) {
        window = std::make_unique<PictureWindow>(server, static_cast<int>(kind), QPoint(0, 0));
        window->setTitle(corvane::standin::TitleOf(kind));
        window->setMinimumSize(QSize(prompt.Width(), prompt.Height()));
        window->setMaximumSize(QSize(prompt.Width(), prompt.Height()));
        window->resize(prompt.Width(), prompt.Height());
        window->show();
      }
      window->Show(prompt);
    }
  });
  frames.start(1000 / corvane::standin::kFramesPerSecond);

  if (line.exitAfter > 0) {
    QTimer::singleShot(static_cast<int>(line.exitAfter * 1000), &app, &QGuiApplication::quit);
  }
  std::printf("standin-window: http://127.0.0.1:%d/\n", bound);
  std::fflush(stdout);
  const int status = QGuiApplication::exec();
  prompts.clear();
  server.Stop();
  return status;
}
