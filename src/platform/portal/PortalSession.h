// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// PortalSession: a RemoteDesktop session of the desktop portal
// (org.freedesktop.portal.Desktop) with one window screen cast, over QtDBus.
//
// Start-up asks the portal, in order: CreateSession, SelectDevices (pointer
// and keyboard; persistent, with the restore token of an earlier start, where
// the portal offers that for remote desktop sessions: RemoteDesktop version 2
// on), ScreenCast.SelectSources (one window), Start (the
// desktop's dialog, where the user picks the window and allows remote
// interaction) and OpenPipeWireRemote. Each request answers through a
// Response signal on its own request object; the calls wait for it in a
// local event loop, so the GUI stays alive while the dialog is open.
//
// Input goes out as NotifyPointer*/NotifyKeyboard* calls without waiting for
// their replies; messages on one connection keep their order. Needs a
// QCoreApplication; belongs to the GUI thread.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <memory>
#include <string>

namespace corvane {

struct PortalStart {
  std::uint32_t node = 0;  // the PipeWire node of the window stream
  int streamWidth = 0;     // the stream's size as the portal reports it (0: not said)
  int streamHeight = 0;
  int pipeWireFd = -1;       // the remote to connect to (the caller owns it)
  std::string restoreToken;  // "" when the portal gave none
  bool pointer = false;      // the devices the user allowed
  bool keyboard = false;
};

class PortalSession : public QObject {
  Q_OBJECT

 public:
  explicit PortalSession(QDBusConnection bus);
  ~PortalSession() override;
  PortalSession(const PortalSession&) = delete;
  PortalSession& operator=(const PortalSession&) = delete;

  // Which portal interfaces exist: their "version" properties (0: absent).
  std::uint32_t RemoteDesktopVersion() const;
  std::uint32_t ScreenCastVersion() const;

  // Runs the whole start-up. False with *error set when the portal is
  // missing, the user cancelled or something failed.
  bool Start(const std::string& restoreToken, PortalStart* out, std::string* error);

  // Input in stream coordinates; false when the session is not running.
  bool PointerMotionAbsolute(std::uint32_t node, double x, double y);
  bool PointerButton(int button, bool pressed);
  bool KeyboardKeycode(int keycode, bool pressed);

  // False once the portal closed the session (or it never started).
  bool IsRunning() const { return running_; }
  void Close();

 private Q_SLOTS:
  void OnResponse(uint code, const QVariantMap& results);
  void OnClosed(const QVariantMap& details);

 private:
  // Calls `method` on `interface` with `args` (the options last; a
  // handle_token is added) and waits for the request's Response.
  bool Request(const QString& interface, const QString& method, QList<QVariant> args,
               QVariantMap options, QVariantMap* results, std::string* error);
  bool Notify(const QString& method, const QList<QVariant>& args);
  QString NewToken();

  QDBusConnection bus_;
  QString sessionHandle_;
  bool running_ = false;
  int tokenCounter_ = 0;
  // The answer the current request waits for.
  bool answered_ = false;
  uint responseCode_ = 0;
  QVariantMap responseResults_;
};

}  // namespace corvane
