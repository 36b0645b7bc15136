// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Consent on the test desktop, given the way a user would give it, without
// a user:
// - SeedScreenCastPermission stores in the portal's permission store a
//   grant of one window (by application id and title) under a restore token
//   (a UUID), so that a ScreenCast session's SelectSources with that
//   restore_token (persist_mode 2) picks the window without showing the
//   picker. A RemoteDesktop session takes no restore token (portal 1.16).
// - ConsentAnswerer answers the "Remote desktop" dialog that the portal
//   shows at every RemoteDesktop Start (window list and "Allow remote
//   interaction" in one): it picks the first window of the list, turns the
//   switch on and presses Share, with pointer input sent through Mutter's
//   own RemoteDesktop API (which asks nobody), at places read from the
//   dialog's frame (org.gnome.Shell.Eval) and a screenshot of it. A test
//   keeps one window open for the portal to offer.

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>
#include <functional>

namespace corvane::wayland {

bool SeedScreenCastPermission(const QString& token, const QString& appId, const QString& title,
                              QString* error);

class ConsentAnswerer : public QObject {
  Q_OBJECT
 public:
  // `log` (may be empty) hears what the answerer sees and does.
  explicit ConsentAnswerer(std::function<void(const QString&)> log = {});
  ~ConsentAnswerer() override;
  ConsentAnswerer(const ConsentAnswerer&) = delete;
  ConsentAnswerer& operator=(const ConsentAnswerer&) = delete;

  // Opens the Mutter session and starts watching for the dialog (every
  // 200 ms, on this thread's event loop). False with `error` set when the
  // session cannot be had.
  bool Start(QString* error);
  void Stop();
  // Dialogs answered so far.
  int Answered() const { return answered_; }

 private:
  void Poll();
  bool Answer(const QRect& frame, QString* error);
  bool MoveTo(QPoint target, QString* error);
  bool Click(QPoint target, QString* error);
  bool Call(const QString& method, const QList<QVariant>& args, QString* error);
  void Log(const QString& text) const;

  std::function<void(const QString&)> log_;
  QString session_;  // Mutter's RemoteDesktop session object
  QTimer poll_;
  int answered_ = 0;
  QRect pending_;  // the dialog's frame seen last
};

}  // namespace corvane::wayland
