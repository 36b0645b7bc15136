// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "app/gui/QtTimerHost.h"

#include <QTimer>

namespace corvane {

QtTimerHost::QtTimerHost(QObject* parent) : QObject(parent) {}

void QtTimerHost::StartTimer(int id, std::uint32_t periodMs) {
  QTimer*& timer = timers_[id];
  if (timer == nullptr) {
    timer = new QTimer(this);
    // The 20 ms engine polls and the shot pacing want whole milliseconds.
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, id] {
      if (handler_) handler_(id);
    });
  }
  timer->start(static_cast<int>(std::min<std::uint32_t>(periodMs, 0x7FFFFFFF)));
}

void QtTimerHost::StopTimer(int id) {
  auto it = timers_.find(id);
  if (it != timers_.end()) it->second->stop();
}

bool QtTimerHost::IsRunning(int id) const {
  auto it = timers_.find(id);
  return it != timers_.end() && it->second->isActive();
}

}  // namespace corvane
