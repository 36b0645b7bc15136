// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The about dialog: version, rights notice, the maker's website and support
// links (painted in blue over two hidden link areas, with the hand cursor
// over them), a legal notice and a trademark notice.

#include <QDialog>
#include <QFont>

class QLabel;

namespace corvane {

// Control ids of the about dialog.
enum AboutControlId : int {
  kIdAboutOk = 1,
  kIdAboutLegalNotice = 1000,
  kIdAboutTrademarkNotice = 999,
  kIdAboutWebsiteLink = 1062,
  kIdAboutContactLink = 1063,
};

inline constexpr const char* kAboutTitle = "About Corvane";

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
  ~CAboutDlg() override;

  // The two link areas, dialog coordinates.
  QRect WebsiteLinkRect() const;
  QRect ContactLinkRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QWidget* websiteLink_ = nullptr;
  QWidget* contactLink_ = nullptr;
  QFont noticeFont_;
};

}  // namespace corvane
