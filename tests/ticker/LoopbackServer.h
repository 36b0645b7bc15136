// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// A tiny HTTP or HTTPS server on 127.0.0.1 for the ticker's download tests.
// Each request is answered with the raw bytes the handler returns, then the
// connection is closed; a null answer leaves the client waiting (a stalled
// server). The server stops when it is destroyed.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <string>

namespace corvane::testing {

class LoopbackServer {
 public:
  // The answer to a request for path; the n-th request counts from 0.
  using Handler = std::function<QByteArray(const QByteArray& path, int n)>;

  // Plain HTTP, or HTTPS when tls is given.
  explicit LoopbackServer(Handler handler, const QSslConfiguration* tls = nullptr)
      : handler_(std::move(handler)) {
    if (tls) {
      auto ssl = std::make_unique<QSslServer>();
      ssl->setSslConfiguration(*tls);
      ssl->setHandshakeTimeout(5000);
      server_ = std::move(ssl);
    } else {
      server_ = std::make_unique<QTcpServer>();
    }
    QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, server_.get(),
                     [this] { Accept(); });
    listening_ = server_->listen(QHostAddress::LocalHost, 0);
  }
  ~LoopbackServer() {
    server_->close();
    for (const QPointer<QTcpSocket>& s : sockets_) {
      if (s) s->abort();
    }
  }

  bool IsListening() const { return listening_; }
  std::string Url(const std::string& path = "/tickertext/ticker.txt") const {
    return std::string(tls() ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(server_->serverPort()) + path;
  }
  int Requests() const { return requests_; }

  // A complete response with the given status line and body.
  static QByteArray Response(const QByteArray& status, const QByteArray& body,
                             const QByteArray& extraHeaders = {}, bool withLength = true) {
    QByteArray r = "HTTP/1.1 " + status + "\r\nConnection: close\r\n" + extraHeaders;
    if (withLength) r += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    r += "Content-Type: text/plain\r\n\r\n";
    return r + body;
  }

 private:
  bool tls() const { return dynamic_cast<QSslServer*>(server_.get()) != nullptr; }

  void Accept() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
      sockets_.append(socket);
      auto request = std::make_shared<QByteArray>();
      QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket, request] {
        *request += socket->readAll();
        const int end = static_cast<int>(request->indexOf("\r\n\r\n"));
        if (end < 0) return;
        const QList<QByteArray> first = request->left(request->indexOf("\r\n")).split(' ');
        const QByteArray path = first.size() > 1 ? first[1] : QByteArray();
        request->clear();
        const QByteArray answer = handler_(path, requests_++);
        if (answer.isNull()) return;  // stalled
        socket->write(answer);
        socket->disconnectFromHost();
      });
    }
  }

  Handler handler_;
  std::unique_ptr<QTcpServer> server_;
  QList<QPointer<QTcpSocket>> sockets_;
  bool listening_ = false;
  int requests_ = 0;
};

}  // namespace corvane::testing
