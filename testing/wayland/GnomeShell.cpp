// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "wayland/GnomeShell.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace corvane::wayland {

bool InTestDesktop(QString* why) {
  const QString unavailable = qEnvironmentVariable("CORVANE_WAYLAND_UNAVAILABLE");
  QString reason;
  if (!unavailable.isEmpty()) {
    reason = "no GNOME Shell test desktop: " + unavailable;
  } else if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    reason = "not inside the Wayland test desktop (run through testing/wayland/headless-gnome)";
  } else if (!QDBusConnection::sessionBus().isConnected()) {
    reason = "no session bus";
  }
  if (why) *why = reason;
  return reason.isEmpty();
}

QString HelperProgram(const QString& name, const QString& built) {
  const QString folder = qEnvironmentVariable("CORVANE_WAYLAND_BIN");
  if (!folder.isEmpty() && QFileInfo(folder + '/' + name).isExecutable())
    return folder + '/' + name;
  return built;
}

std::optional<QString> ShellEval(const QString& script, QString* error) {
  QDBusMessage call = QDBusMessage::createMethodCall("org.gnome.Shell", "/org/gnome/Shell",
                                                     "org.gnome.Shell", "Eval");
  call << script;
  const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2) {
    if (error) *error = "Shell.Eval: " + reply.errorMessage();
    return std::nullopt;
  }
  const QString result = reply.arguments().at(1).toString();
  if (!reply.arguments().at(0).toBool()) {
    if (error) *error = "Shell.Eval failed: " + result;
    return std::nullopt;
  }
  return result;
}

std::vector<ShellWindow> ShellWindows(QString* error) {
  const auto json = ShellEval(
      "global.get_window_actors().map(a => {"
      " const w = a.meta_window; const f = w.get_frame_rect(); const b = w.get_buffer_rect();"
      " const app = imports.gi.Shell.WindowTracker.get_default().get_window_app(w);"
      " return {title: w.get_title() || '', wmClass: w.get_wm_class() || '',"
      " appId: app ? app.get_id() : '', pid: w.get_pid(), focus: w.has_focus(),"
      " frame: [f.x, f.y, f.width, f.height], buffer: [b.x, b.y, b.width, b.height]}; })",
      error);
  std::vector<ShellWindow> windows;
  if (!json) return windows;
  // Eval answers with the value as JSON.
  const QJsonArray list = QJsonDocument::fromJson(json->toUtf8()).array();
  for (const QJsonValue& v : list) {
    const QJsonObject o = v.toObject();
    ShellWindow w;
    w.title = o["title"].toString();
    w.wmClass = o["wmClass"].toString();
    w.appId = o["appId"].toString();
    w.pid = o["pid"].toInt();
    w.focused = o["focus"].toBool();
    const QJsonArray f = o["frame"].toArray();
    const QJsonArray b = o["buffer"].toArray();
    w.frame = QRect(f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt());
    w.buffer = QRect(b[0].toInt(), b[1].toInt(), b[2].toInt(), b[3].toInt());
    windows.push_back(w);
  }
  return windows;
}

std::optional<QPoint> ShellPointer(QString* error) {
  const auto json = ShellEval("global.get_pointer().slice(0, 2)", error);
  if (!json) return std::nullopt;
  const QJsonArray xy = QJsonDocument::fromJson(json->toUtf8()).array();
  if (xy.size() != 2) {
    if (error) *error = "Shell.Eval: no pointer position in " + *json;
    return std::nullopt;
  }
  return QPoint(xy[0].toInt(), xy[1].toInt());
}

}  // namespace corvane::wayland
