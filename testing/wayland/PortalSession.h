// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// A plain client of the xdg-desktop-portal's RemoteDesktop session with one
// window ScreenCast stream, for the tests of the test desktop itself (the
// program's own backend lives in src/platform/). Each step waits for the
// portal's Response signal; the consent dialog must be answered meanwhile
// (ConsentAnswerer in another process or thread).

#include <QObject>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <vector>

namespace corvane::wayland {

struct PortalStream {
  quint32 node = 0;  // the PipeWire node of the stream
  QSize size;
  quint32 sourceType = 0;  // 1 monitor, 2 window
};

class PortalSession : public QObject {
  Q_OBJECT
 public:
  PortalSession();
  ~PortalSession() override;
  PortalSession(const PortalSession&) = delete;
  PortalSession& operator=(const PortalSession&) = delete;

  // CreateSession, SelectDevices (pointer and keyboard), SelectSources (one
  // window, `restoreToken` when not empty) and Start. False
  // with `error` set when a step fails, is refused or takes longer than
  // `timeoutMs` in all.
  bool Open(const QString& restoreToken, int timeoutMs, QString* error);
  // A ScreenCast session alone (no input) of one window, restored from
  // `restoreToken` (persist mode 2): with a seeded token no dialog shows.
  bool OpenScreenCast(const QString& restoreToken, int timeoutMs, QString* error);
  // The PipeWire remote of the session as a file descriptor (the caller
  // owns it), or -1.
  int OpenPipeWireRemote(QString* error);
  // Absolute pointer motion in the stream's coordinates, and a button.
  bool PointerMotion(quint32 node, double x, double y, QString* error);
  bool PointerButton(int button, bool pressed, QString* error);
  void Close();

  const std::vector<PortalStream>& Streams() const { return streams_; }
  const QString& Handle() const { return session_; }
  quint32 Devices() const { return devices_; }

 private Q_SLOTS:
  void Response(uint code, const QVariantMap& results);

 private:
  bool Select(const QString& startInterface, const QString& restoreToken, bool persist,
              int timeoutMs, QString* error);
  bool Request(const QString& interface, const QString& method, QList<QVariant> args,
               QVariantMap options, int timeoutMs, QVariantMap* results, QString* error);

  QString session_;
  std::vector<PortalStream> streams_;
  quint32 devices_ = 0;
  int counter_ = 0;
  bool answered_ = false;
  uint code_ = 0;
  QVariantMap results_;
};

}  // namespace corvane::wayland
