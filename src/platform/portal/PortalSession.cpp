// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "platform/portal/PortalSession.h"

#include <fcntl.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>

namespace corvane {

namespace {

// Every portal call goes to this one bus name and object path, whichever interface it names;
// request and session objects are separate paths under the same service.
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRemoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString kScreenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");

// The portal's device and source type bits.
constexpr uint kKeyboard = 1;
// This bit appears in SelectDevices' "types" mask and is tested against the "devices" mask that
// Start returns.
constexpr uint kPointer = 2;
// It has the same value as kPointer but belongs to a different mask: the ScreenCast source types
// sent by SelectSources.
constexpr uint kWindowSource = 2;
// ScreenCast persist_mode: until the permission is revoked.
constexpr uint kPersistUntilRevoked = 2;
// Persistence (restore tokens) of a remote desktop session came with version
// 2 of RemoteDesktop.
constexpr std::uint32_t kPersistVersion = 2;

// The steps without a dialog answer at once; the dialog waits for the user.
constexpr int kStepTimeoutMs = 30'000;
// This bounds each blocking bus call: the version reads, each request's method call and
// OpenPipeWireRemote. The wait for a Response signal is timed separately.
constexpr int kCallTimeoutMs = 10'000;

// Handles come as an object path or as a plain string in replies and results, and both give the
// path text; any other value gives its toString text.
QString PathOrString(const QVariant& v) {
  if (v.canConvert<QDBusObjectPath>()) return v.value<QDBusObjectPath>().path();
  return v.toString();
}

// This reads a (ii) structure. When the value is no D-Bus argument, both outputs stay unchanged,
// so PortalStart's zeros keep meaning "not said".
void ReadSize(const QVariant& v, int* width, int* height) {
  if (!v.canConvert<QDBusArgument>()) return;
  const auto arg = v.value<QDBusArgument>();
  int w = 0;
  int h = 0;
  arg.beginStructure();
  arg >> w >> h;
  arg.endStructure();
  *width = w;
  *height = h;
}

// The first stream of a Start response: a(ua{sv}).
bool ReadFirstStream(const QVariant& v, PortalStart* out) {
  // The streams value arrives still marshalled as a QDBusArgument; anything else means there is no
  // stream list.
  if (!v.canConvert<QDBusArgument>()) return false;
  const auto arg = v.value<QDBusArgument>();
  bool found = false;
  arg.beginArray();
  // Each structure is read in turn so the argument reaches the array's end; only the first entry
  // fills `out`.
  while (!arg.atEnd()) {
    uint node = 0;
    QVariantMap props;
    arg.beginStructure();
    arg >> node >> props;
    arg.endStructure();
    if (!found) {
      found = true;
      out->node = node;
      ReadSize(props.value(QStringLiteral("size")), &out->streamWidth, &out->streamHeight);
    }
  }
  arg.endArray();
  return found;
}

}  // namespace

PortalSession::PortalSession(QDBusConnection bus) : bus_(std::move(bus)) {}

// Destruction ends any portal session; Close returns at once when no session handle is held.
PortalSession::~PortalSession() {
  Close();
}

// This reads the property through org.freedesktop.DBus.Properties.Get. An error reply (such as an
// unknown interface) or an empty reply gives 0, which Start treats as absent.
std::uint32_t PortalSession::RemoteDesktopVersion() const {
  QDBusMessage m = QDBusMessage::createMethodCall(
      kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  m << kRemoteDesktop << QStringLiteral("version");
  const QDBusMessage reply = bus_.call(m, QDBus::Block, kCallTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return 0;
  // Get returns the value wrapped in a D-Bus variant, so it is unwrapped before the integer
  // conversion.
  return reply.arguments().first().value<QDBusVariant>().variant().toUInt();
}

// This works the same as RemoteDesktopVersion, for the ScreenCast interface.
std::uint32_t PortalSession::ScreenCastVersion() const {
  QDBusMessage m = QDBusMessage::createMethodCall(
      kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  m << kScreenCast << QStringLiteral("version");
  const QDBusMessage reply = bus_.call(m, QDBus::Block, kCallTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return 0;
  return reply.arguments().first().value<QDBusVariant>().variant().toUInt();
}

// A token is the process id plus a counter that starts at 1. For example, pid 4242 gives
// "corvane4242_1", then "corvane4242_2". Start uses it for session tokens and Request uses it for
// handle tokens.
QString PortalSession::NewToken() {
  return QStringLiteral("corvane%1_%2")
      .arg(QCoreApplication::applicationPid())
      .arg(++tokenCounter_);
}

// This stores the answer for whichever request is subscribed at the time. Request's poll timer
// sees answered_ and ends its loop.
void PortalSession::OnResponse(uint code, const QVariantMap& results) {
  answered_ = true;
  responseCode_ = code;
  responseResults_ = results;
}

// From here Notify refuses to send. sessionHandle_ stays set, so Close still unsubscribes and
// clears it.
void PortalSession::OnClosed(const QVariantMap& /*details*/) {
  running_ = false;
}

// `results` and `error` must point to valid objects. Only one request is in flight at a time,
// because the answer lives in shared members.
bool PortalSession::Request(const QString& interface, const QString& method, QList<QVariant> args,
                            QVariantMap options, QVariantMap* results, std::string* error) {
  const QString token = NewToken();
  // The request path is predicted from the connection's unique name. For example, ":1.42" loses
  // its colon and its dots become underscores, "1_42", giving .../request/1_42/<token>.
  QString sender = bus_.baseService().mid(1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  QString requestPath =
      QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
  // Subscribed before the call so that no answer can slip past.
  const char* slot = SLOT(OnResponse(uint, QVariantMap));
  bus_.connect(kService, requestPath, kRequest, QStringLiteral("Response"), this, slot);
  options.insert(QStringLiteral("handle_token"), token);
  // The options dictionary always goes last, after the caller's own arguments.
  args << options;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, interface, method);
  call.setArguments(args);
  // This is reset before the call, so any Response handled from here on counts for this request.
  answered_ = false;
  const QDBusMessage reply = bus_.call(call, QDBus::Block, kCallTimeoutMs);
  // On an error reply the subscription is dropped, so a later request does not hear this path.
  if (reply.type() != QDBusMessage::ReplyMessage) {
    bus_.disconnect(kService, requestPath, kRequest, QStringLiteral("Response"), this, slot);
    *error = "The desktop portal refused " + method.toStdString() + ": " +
             reply.errorMessage().toStdString();
    return false;
  }
  // An old portal may name another request object than the one asked for.
  const QString handle =
      reply.arguments().isEmpty() ? requestPath : PathOrString(reply.arguments().first());
  // The subscription moves to the handle the portal named, because its Response comes there.
  if (!handle.isEmpty() && handle != requestPath) {
    bus_.disconnect(kService, requestPath, kRequest, QStringLiteral("Response"), this, slot);
    requestPath = handle;
    bus_.connect(kService, requestPath, kRequest, QStringLiteral("Response"), this, slot);
  }
  // Only Start opens the desktop's dialog. It gets no timeout and waits as long as the user takes.
  const bool dialog = method == QStringLiteral("Start");
  QEventLoop loop;
  QTimer poll;
  // The slot only sets a flag, so this timer checks it every 10 ms and quits the loop. Meanwhile
  // the loop keeps processing the application's events.
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (answered_) loop.quit();
  });
  QTimer timeout;
  timeout.setSingleShot(true);
  // When this single-shot timer fires first, the loop ends with answered_ still false, which is
  // reported as "did not answer".
  QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
  poll.start();
  if (!dialog) timeout.start(kStepTimeoutMs);
  // The loop is skipped when the answer is already in.
  if (!answered_) loop.exec();
  // The subscription is dropped on every path after the wait, so the next request hears only its
  // own request object.
  bus_.disconnect(kService, requestPath, kRequest, QStringLiteral("Response"), this, slot);
  if (!answered_) {
    *error = "The desktop portal did not answer " + method.toStdString() + ".";
    return false;
  }
  // Code 1 is the user cancelling in the dialog; any other non-zero code is a plain failure.
  if (responseCode_ == 1) {
    *error = "Sharing the browser window was cancelled in the desktop's dialog.";
    return false;
  }
  if (responseCode_ != 0) {
    *error = "The desktop portal failed at " + method.toStdString() + ".";
    return false;
  }
  *results = responseResults_;
  return true;
}

// Every failing step returns with *error set. Once CreateSession has succeeded, the session stays
// held until Close or destruction, even if a later step fails.
bool PortalSession::Start(const std::string& restoreToken, PortalStart* out, std::string* error) {
  const std::uint32_t remoteVersion = RemoteDesktopVersion();
  const std::uint32_t castVersion = ScreenCastVersion();
  // Both interfaces are required; either one reading 0 stops before any session is created.
  if (remoteVersion == 0 || castVersion == 0) {
    *error =
        "The desktop portal offers no remote desktop with screen casting "
        "(org.freedesktop.portal.RemoteDesktop and ScreenCast).";
    return false;
  }
  QVariantMap results;
  QVariantMap options;
  // session_handle_token names the session object; Request adds a separate handle_token for the
  // request object.
  options.insert(QStringLiteral("session_handle_token"), NewToken());
  if (!Request(kRemoteDesktop, QStringLiteral("CreateSession"), {}, options, &results, error)) {
    return false;
  }
  sessionHandle_ = PathOrString(results.value(QStringLiteral("session_handle")));
  if (sessionHandle_.isEmpty()) {
    *error = "The desktop portal gave no session.";
    return false;
  }
  // The session counts as running from here on; a Closed signal on its object clears that.
  running_ = true;
  bus_.connect(kService, sessionHandle_, kSession, QStringLiteral("Closed"), this,
               SLOT(OnClosed(QVariantMap)));
  // Every later step, and each Notify call, passes this handle as its first argument.
  const QVariant session = QVariant::fromValue(QDBusObjectPath(sessionHandle_));

  options.clear();
  // 1 | 2 = 3 asks for both the keyboard and the pointer.
  options.insert(QStringLiteral("types"), QVariant::fromValue(kKeyboard | kPointer));
  // A remote desktop session keeps its choices (the window and the consent)
  // from version 2 on; earlier portals refuse persistence and restore tokens
  // in such a session, even where their screen casts alone offer them.
  if (remoteVersion >= kPersistVersion) {
    options.insert(QStringLiteral("persist_mode"), QVariant::fromValue(kPersistUntilRevoked));
    // An empty restore token is left out rather than sent.
    if (!restoreToken.empty()) {
      options.insert(QStringLiteral("restore_token"), QString::fromStdString(restoreToken));
    }
  }
  if (!Request(kRemoteDesktop, QStringLiteral("SelectDevices"), {session}, options, &results,
               error)) {
    return false;
  }

  options.clear();
  options.insert(QStringLiteral("types"), QVariant::fromValue(kWindowSource));
  // With `multiple` false, the dialog lets the user pick a single window.
  options.insert(QStringLiteral("multiple"), false);
  if (!Request(kScreenCast, QStringLiteral("SelectSources"), {session}, options, &results, error)) {
    return false;
  }

  // Start takes the session and a parent window identifier; the empty string gives no parent
  // window.
  if (!Request(kRemoteDesktop, QStringLiteral("Start"), {session, QString()}, {}, &results,
               error)) {
    return false;
  }
  // A missing "devices" entry converts to 0, so both flags come out false.
  const uint devices = results.value(QStringLiteral("devices")).toUInt();
  out->pointer = (devices & kPointer) != 0;
  out->keyboard = (devices & kKeyboard) != 0;
  // A missing "restore_token" gives "", which PortalStart documents as "none given".
  out->restoreToken = results.value(QStringLiteral("restore_token")).toString().toStdString();
  // The node and size come from the first stream only; an empty list means nothing was shared.
  if (!ReadFirstStream(results.value(QStringLiteral("streams")), out)) {
    *error = "No window was shared in the desktop's dialog.";
    return false;
  }

  QDBusMessage open = QDBusMessage::createMethodCall(kService, kPath, kScreenCast,
                                                     QStringLiteral("OpenPipeWireRemote"));
  // OpenPipeWireRemote answers in its direct reply, not through a request object, so it bypasses
  // Request.
  open << session << QVariantMap();
  const QDBusMessage reply = bus_.call(open, QDBus::Block, kCallTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    *error =
        "The desktop portal gave no PipeWire connection: " + reply.errorMessage().toStdString();
    return false;
  }
  const auto fd = reply.arguments().first().value<QDBusUnixFileDescriptor>();
  // QDBusUnixFileDescriptor closes its own descriptor when destroyed, so a close-on-exec duplicate
  // is taken and handed to the caller. An invalid descriptor or a failed fcntl leaves -1.
  out->pipeWireFd = fd.isValid() ? fcntl(fd.fileDescriptor(), F_DUPFD_CLOEXEC, 0) : -1;
  if (out->pipeWireFd < 0) {
    *error = "The desktop portal gave no usable PipeWire connection.";
    return false;
  }
  return true;
}

bool PortalSession::Notify(const QString& method, const QList<QVariant>& args) {
  // Nothing is sent once the session closed or before it exists.
  if (!running_) return false;
  QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, kRemoteDesktop, method);
  // Each Notify method takes the session handle and an empty options dictionary ahead of its own
  // arguments.
  QList<QVariant> all{QVariant::fromValue(QDBusObjectPath(sessionHandle_)),
                      QVariant::fromValue(QVariantMap())};
  all.append(args);
  m.setArguments(all);
  // send does not wait for a reply, so true only means the message was queued on the connection.
  return bus_.send(m);
}

bool PortalSession::PointerMotionAbsolute(std::uint32_t node, double x, double y) {
  // `node` is the stream node from PortalStart, and x and y are stream pixels.
  return Notify(QStringLiteral("NotifyPointerMotionAbsolute"),
                {QVariant::fromValue(static_cast<uint>(node)), x, y});
}

bool PortalSession::PointerButton(int button, bool pressed) {
  // The button state goes as a uint: 1 for pressed, 0 for released.
  return Notify(QStringLiteral("NotifyPointerButton"),
                {button, QVariant::fromValue(static_cast<uint>(pressed ? 1 : 0))});
}

bool PortalSession::KeyboardKeycode(int keycode, bool pressed) {
  return Notify(QStringLiteral("NotifyKeyboardKeycode"),
                {keycode, QVariant::fromValue(static_cast<uint>(pressed ? 1 : 0))});
}

void PortalSession::Close() {
  // Nothing is done before a session exists or after an earlier Close.
  if (sessionHandle_.isEmpty()) return;
  QDBusMessage m =
      QDBusMessage::createMethodCall(kService, sessionHandle_, kSession, QStringLiteral("Close"));
  // The close request is sent without waiting for a reply.
  bus_.send(m);
  // This unsubscribes before the handle is cleared, because disconnect needs the same path.
  bus_.disconnect(kService, sessionHandle_, kSession, QStringLiteral("Closed"), this,
                  SLOT(OnClosed(QVariantMap)));
  sessionHandle_.clear();
  running_ = false;
}

}  // namespace corvane
