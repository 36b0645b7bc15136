// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "wayland/PortalSession.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace corvane::wayland {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kRemoteDesktop = "org.freedesktop.portal.RemoteDesktop";
constexpr const char* kScreenCast = "org.freedesktop.portal.ScreenCast";

// The portal's request path for a handle token of this connection.
QString RequestPath(const QString& token) {
  QString sender = QDBusConnection::sessionBus().baseService();
  sender.remove(0, 1);  // the leading ':'
  sender.replace('.', '_');
  return QString("%1/request/%2/%3").arg(kPortalPath, sender, token);
}

std::vector<PortalStream> ParseStreams(const QVariant& value) {
  std::vector<PortalStream> streams;
  const auto arg = value.value<QDBusArgument>();
  arg.beginArray();
  while (!arg.atEnd()) {
    PortalStream s;
    QVariantMap props;
    arg.beginStructure();
    arg >> s.node >> props;
    arg.endStructure();
    s.sourceType = props.value("source_type").toUInt();
    if (props.contains("size")) {
      const auto size = props.value("size").value<QDBusArgument>();
      int w = 0;
      int h = 0;
      size.beginStructure();
      size >> w >> h;
      size.endStructure();
      s.size = QSize(w, h);
    }
    streams.push_back(s);
  }
  arg.endArray();
  return streams;
}

}  // namespace

PortalSession::PortalSession() = default;

PortalSession::~PortalSession() {
  Close();
}

void PortalSession::Response(uint code, const QVariantMap& results) {
  answered_ = true;
  code_ = code;
  results_ = results;
}

bool PortalSession::Request(const QString& interface, const QString& method, QList<QVariant> args,
                            QVariantMap options, int timeoutMs, QVariantMap* results,
                            QString* error) {
  const QString token = QString("corvane_test_%1_%2").arg(getpid()).arg(++counter_);
  const QString path = RequestPath(token);
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Subscribed before the call, so that no answer is missed.
  bus.connect(kPortal, path, "org.freedesktop.portal.Request", "Response", this,
              SLOT(Response(uint, QVariantMap)));
  answered_ = false;
  options.insert("handle_token", token);
  args.append(options);
  QDBusMessage call = QDBusMessage::createMethodCall(kPortal, kPortalPath, interface, method);
  call.setArguments(args);
  const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
  bool ok = false;
  if (reply.type() != QDBusMessage::ReplyMessage) {
    *error = QString("%1.%2: %3").arg(interface, method, reply.errorMessage());
  } else {
    QEventLoop loop;
    QDeadlineTimer deadline(timeoutMs);
    while (!answered_ && !deadline.hasExpired()) {
      loop.processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    if (!answered_) {
      *error = QString("%1.%2: no answer within %3 ms").arg(method).arg(timeoutMs);
    } else if (code_ != 0) {
      *error = QString("%1.%2 refused (response %3)").arg(interface, method).arg(code_);
    } else {
      *results = results_;
      ok = true;
    }
  }
  bus.disconnect(kPortal, path, "org.freedesktop.portal.Request", "Response", this,
                 SLOT(Response(uint, QVariantMap)));
  return ok;
}

bool PortalSession::Open(const QString& restoreToken, int timeoutMs, QString* error) {
  return Select(kRemoteDesktop, restoreToken, false, timeoutMs, error);
}

bool PortalSession::OpenScreenCast(const QString& restoreToken, int timeoutMs, QString* error) {
  return Select(kScreenCast, restoreToken, true, timeoutMs, error);
}

bool PortalSession::Select(const QString& startInterface, const QString& restoreToken, bool persist,
                           int timeoutMs, QString* error) {
  Close();
  const bool remote = startInterface == kRemoteDesktop;
  QDeadlineTimer deadline(timeoutMs);
  auto left = [&] { return static_cast<int>(std::max<qint64>(1, deadline.remainingTime())); };
  QVariantMap results;
  const QString sessionToken = QString("corvane_test_session_%1_%2").arg(getpid()).arg(++counter_);
  if (!Request(startInterface, "CreateSession", {}, {{"session_handle_token", sessionToken}},
               left(), &results, error)) {
    return false;
  }
  session_ = results.value("session_handle").toString();
  if (session_.isEmpty()) {
    *error = "CreateSession gave no session handle";
    return false;
  }
  const QDBusObjectPath handle(session_);
  if (remote && !Request(kRemoteDesktop, "SelectDevices", {QVariant::fromValue(handle)},
                         {{"types", QVariant::fromValue(3u)}}, left(), &results, error)) {
    return false;
  }
  // A RemoteDesktop session can neither persist nor be restored (portal
  // 1.16): it takes neither a restore token nor a persist mode.
  QVariantMap sources{{"types", QVariant::fromValue(2u)}, {"multiple", false}};
  if (!restoreToken.isEmpty()) sources.insert("restore_token", restoreToken);
  if (persist) sources.insert("persist_mode", QVariant::fromValue(2u));
  if (!Request(kScreenCast, "SelectSources", {QVariant::fromValue(handle)}, sources, left(),
               &results, error)) {
    return false;
  }
  if (!Request(startInterface, "Start", {QVariant::fromValue(handle), QString()}, {}, left(),
               &results, error)) {
    return false;
  }
  devices_ = results.value("devices").toUInt();
  streams_ = ParseStreams(results.value("streams"));
  if (streams_.empty()) {
    *error = "Start gave no stream";
    return false;
  }
  return true;
}

int PortalSession::OpenPipeWireRemote(QString* error) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(kPortal, kPortalPath, kScreenCast, "OpenPipeWireRemote");
  call << QVariant::fromValue(QDBusObjectPath(session_)) << QVariantMap();
  const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    *error = "OpenPipeWireRemote: " + reply.errorMessage();
    return -1;
  }
  const auto fd = reply.arguments().at(0).value<QDBusUnixFileDescriptor>();
  return fd.isValid() ? fcntl(fd.fileDescriptor(), F_DUPFD_CLOEXEC, 3) : -1;
}

bool PortalSession::PointerMotion(quint32 node, double x, double y, QString* error) {
  QDBusMessage call = QDBusMessage::createMethodCall(kPortal, kPortalPath, kRemoteDesktop,
                                                     "NotifyPointerMotionAbsolute");
  call << QVariant::fromValue(QDBusObjectPath(session_)) << QVariantMap() << node << x << y;
  const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
  if (reply.type() == QDBusMessage::ReplyMessage) return true;
  *error = "NotifyPointerMotionAbsolute: " + reply.errorMessage();
  return false;
}

bool PortalSession::PointerButton(int button, bool pressed, QString* error) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(kPortal, kPortalPath, kRemoteDesktop, "NotifyPointerButton");
  call << QVariant::fromValue(QDBusObjectPath(session_)) << QVariantMap() << button
       << static_cast<uint>(pressed ? 1 : 0);
  const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
  if (reply.type() == QDBusMessage::ReplyMessage) return true;
  *error = "NotifyPointerButton: " + reply.errorMessage();
  return false;
}

void PortalSession::Close() {
  if (session_.isEmpty()) return;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kPortal, session_, "org.freedesktop.portal.Session", "Close");
  QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
  session_.clear();
  streams_.clear();
}

}  // namespace corvane::wayland
