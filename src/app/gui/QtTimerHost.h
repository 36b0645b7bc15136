// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The main window's timers on Qt timers, by the controller's timer ids. A
// fired timer calls the handler on the GUI thread, from the event loop or
// from PumpMessages (which processes pending events).

#include <QObject>
#include <functional>
#include <map>

#include "app/TimerHost.h"

class QTimer;

namespace corvane {

class QtTimerHost : public QObject, public TimerHost {
  Q_OBJECT

 public:
  using Handler = std::function<void(int id)>;

  explicit QtTimerHost(QObject* parent = nullptr);
  void SetHandler(Handler handler) { handler_ = std::move(handler); }

  void StartTimer(int id, std::uint32_t periodMs) override;
  void StopTimer(int id) override;
  bool IsRunning(int id) const;

 private:
  std::map<int, QTimer*> timers_;
  Handler handler_;
};

}  // namespace corvane
