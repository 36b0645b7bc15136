// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The text slots as screen readers see them. The skin paints the five texts
// itself, so each slot also has an AccessibleSlot: a widget over the slot's
// rectangle that draws nothing and lets the mouse through, with the role of a
// static text, a name that reads the slot's text (with what it counts when
// the text does not say so: "Status: Monitoring game...") and a description
// of what the slot shows. A new text is announced as a name change.

#include <QString>
#include <QWidget>

namespace corvane {

class AccessibleSlot : public QWidget {
  Q_OBJECT

 public:
  // Slot 0 to 4: status line, AutoPlay clock, games, high score, tokens.
  AccessibleSlot(int slot, QWidget* parent);

  int Slot() const { return slot_; }
  QString Text() const { return text_; }
  // Stores the text and announces the new name.
  void SetText(const QString& text);

  // What screen readers read: the name and the description.
  QString AccessibleName() const;
  QString AccessibleDescription() const;

 private:
  int slot_;
  QString text_;
};

}  // namespace corvane
