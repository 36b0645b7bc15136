// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "skin/AccessibleSlot.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <iterator>

namespace corvane {

namespace {

// One entry per slot, indexed by slot number, so the order must stay status, AutoPlay clock,
// games, high score, tokens; AccessibleName and AccessibleDescription index this table directly.
struct SlotWords {
  const char* label;        // what the slot counts
  bool labelInText;         // the texts start with the label ("Games: 3")
  const char* description;  // what the slot shows
};

constexpr SlotWords kSlotWords[] = {
    {"Status", false,
     "What Corvane is doing: looking for the game, monitoring it, thinking or playing"},
    {"AutoPlay time", false, "Time since AutoPlay was started (hours, minutes, seconds)"},
    {"Games", true, "Games counted since Corvane was started"},
    {"HiScore", true, "The best score read at the end of a game since Corvane was started"},
    {"Tokens", true, "Tokens won since Corvane was started"},
};
constexpr int kSlots = static_cast<int>(std::size(kSlotWords));

class SlotInterface : public QAccessibleWidget {
 public:
  explicit SlotInterface(AccessibleSlot* slot)
      : QAccessibleWidget(slot, QAccessible::StaticText), slot_(slot) {}

  // Only the name and description come from the slot; every other text kind falls back to the
  // widget's defaults.
  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name:
        return slot_->AccessibleName();
      case QAccessible::Description:
        return slot_->AccessibleDescription();
      default:
        return QAccessibleWidget::text(t);
    }
  }

 private:
  AccessibleSlot* slot_;
};

// Qt asks each installed factory about objects it needs an interface for; returning null for any
// other class leaves those objects to the other factories.
QAccessibleInterface* SlotFactory(const QString& className, QObject* object) {
  if (className != QLatin1String(AccessibleSlot::staticMetaObject.className())) return nullptr;
  auto* slot = qobject_cast<AccessibleSlot*>(object);
  return slot ? new SlotInterface(slot) : nullptr;
}

}  // namespace

AccessibleSlot::AccessibleSlot(int slot, QWidget* parent)
    : QWidget(parent), slot_(slot < 0 || slot >= kSlots ? 0 : slot) {
  // A function-local static installs the factory once per process, on the first construction.
  static const bool installed = [] {
    QAccessible::installFactory(SlotFactory);
    return true;
  }();
  (void)installed;
  setObjectName(QStringLiteral("slot%1").arg(slot_));
  // The skin underneath shows the text; clicks go to what lies below.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

void AccessibleSlot::SetText(const QString& text) {
  // An unchanged text returns early, so screen readers are not told of a name change that did not
  // happen.
  if (text_ == text) return;
  text_ = text;
  QAccessibleEvent event(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&event);
}

QString AccessibleSlot::AccessibleName() const {
  const SlotWords& words = kSlotWords[slot_];
  const QString label = QString::fromLatin1(words.label);
  // For example, an empty slot 0 reads "Status", "Monitoring game..." reads "Status: Monitoring
  // game...", and slot 2 with "Games: 3" is read as is.
  if (text_.isEmpty()) return label;
  if (words.labelInText) return text_;
  return QStringLiteral("%1: %2").arg(label, text_);
}

QString AccessibleSlot::AccessibleDescription() const {
  return QString::fromLatin1(kSlotWords[slot_].description);
}

}  // namespace corvane
