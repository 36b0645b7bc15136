// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "settings/dialog/CProgramOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStringList>
#include <QVBoxLayout>
#include <initializer_list>
#include <string>

#include "model/TableModel.h"
#include "settings/CConfig.h"
#include "settings/Settings.h"
#include "settings/dialog/WaveSound.h"
#include "skin/ControlIds.h"
#include "skin/ResourcePixmap.h"

namespace corvane {

namespace {

// The slider shows PlaySpeed's valid range.
constexpr const Setting<int>& kSpeedSetting = SettingOf(&SettingsValues::PlaySpeed);

// Icons of the test (red play triangle) and browse (open folder) buttons.
constexpr int kPlayIconId = 133;
constexpr int kFolderIconId = 134;

template <typename W>
W* Named(W* widget, int id) {
  widget->setObjectName(ControlName(id));
  return widget;
}

// A small button that shows an icon (a one-character stand-in when the icon
// is missing) and says what it does in its tooltip.
QPushButton* IconButton(int id, int iconId, const QString& fallbackText, const QString& name) {
  auto* button = Named(new QPushButton, id);
  const QIcon icon = ResourceIcon(iconId);
  if (icon.isNull()) {
    button->setText(fallbackText);
  } else {
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
  }
  button->setToolTip(name);
  button->setAccessibleName(name);
  button->setAutoDefault(false);
  button->setFixedWidth(30);
  return button;
}

// A group box's own layout, a little tighter than the style's default.
template <typename L>
L* GroupLayout(QGroupBox* group) {
  auto* layout = new L(group);
  layout->setContentsMargins(8, 4, 8, 6);
  layout->setSpacing(4);
  return layout;
}

// A reason ("the file is read-only") as the start of a sentence.
QString SentenceCase(const std::string& reason) {
  QString text = QString::fromStdString(reason);
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
  auto* row = new QHBoxLayout;
  for (QWidget* w : widgets)
    row->addWidget(w);
  return row;
}

}  // namespace

CProgramOptions::CProgramOptions(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Program options"));
  setWindowIcon(ResourceIcon(kAppIconId));
  BuildControls();
  InitFromSettings();
}

CProgramOptions::~CProgramOptions() = default;

QString CProgramOptions::PlaySpeedText(int position) {
  return QStringLiteral("Play Speed        %1  ").arg(position);
}

void CProgramOptions::BuildControls() {
  // General
  alwaysOnTop_ = Named(new QCheckBox(QStringLiteral("Always on top")), kIdAlwaysOnTop);
  alwaysHint_ = Named(new QCheckBox(QStringLiteral("Always hint")), kIdAlwaysHint);
  minimizeToTray_ = Named(new QCheckBox(QStringLiteral("Minimize to tray")), kIdMinimizeToTray);
  auto* general = new QGroupBox(QStringLiteral("General"));
  auto* generalLayout = GroupLayout<QVBoxLayout>(general);
  generalLayout->addWidget(alwaysOnTop_);
  generalLayout->addWidget(alwaysHint_);
  generalLayout->addWidget(minimizeToTray_);

  // Auto play
  alwaysPlayAgain_ = Named(new QCheckBox(QStringLiteral("Always play again")), kIdAlwaysPlayAgain);
  playTime_ = Named(new QComboBox, kIdPlayTime);
  playTime_->addItems({QStringLiteral("1 hour"), QStringLiteral("2 hour"), QStringLiteral("4 hour"),
                       QStringLiteral("8 hour"), QStringLiteral("16 hour"),
                       QStringLiteral("24 hour"), QStringLiteral("Never Stop")});
  auto* playTimeLabel = new QLabel(QStringLiteral("Play Time"));
  playTimeLabel->setBuddy(playTime_);
  auto* autoPlay = new QGroupBox(QStringLiteral("Auto play"));
  auto* autoPlayLayout = GroupLayout<QVBoxLayout>(autoPlay);
  autoPlayLayout->addWidget(alwaysPlayAgain_);
  auto* playTimeRow = Row({playTimeLabel, playTime_});
  playTimeRow->setStretch(1, 1);
  autoPlayLayout->addLayout(playTimeRow);

  // Sound
  playSound_ = Named(new QCheckBox(QStringLiteral("Play sound on startup")), kIdPlaySound);
  soundFile_ = Named(new QLineEdit, kIdSoundFile);
  soundFile_->setAccessibleName(QStringLiteral("Sound file"));
  test_ =
      IconButton(kIdSoundTest, kPlayIconId, QStringLiteral("\u25B6"), QStringLiteral("Test sound"));
  browse_ =
      IconButton(kIdSoundBrowse, kFolderIconId, QStringLiteral("\u2026"), QStringLiteral("Browse"));
  auto* sound = new QGroupBox(QStringLiteral("Sound"));
  auto* soundLayout = GroupLayout<QVBoxLayout>(sound);
  soundLayout->addWidget(playSound_);
  auto* soundRow = Row({soundFile_, test_, browse_});
  soundRow->setSpacing(3);
  soundLayout->addLayout(soundRow);

  // Play speed: 1 (fast, left) to 10 (slow, right).
  speed_ = Named(new QSlider(Qt::Horizontal), kIdPlaySpeed);
  speed_->setRange(kSpeedSetting.min, kSpeedSetting.max);
  speed_->setSingleStep(1);
  speed_->setPageStep(1);
  speed_->setTickInterval(1);
  speed_->setTickPosition(QSlider::TicksBelow);
  speed_->setAccessibleName(QStringLiteral("Play speed"));
  speedGroup_ = Named(new QGroupBox(QStringLiteral("Play Speed")), kIdPlaySpeedGroup);
  auto* speedLayout = GroupLayout<QHBoxLayout>(speedGroup_);
  speedLayout->addWidget(new QLabel(QStringLiteral("fast")));
  speedLayout->addWidget(speed_, 1);
  speedLayout->addWidget(new QLabel(QStringLiteral("slow")));

  // The three answers to the game's prompts, two radio buttons each.
  auto radioPair = [](const QString& title, QRadioButton* yes, QRadioButton* no) {
    auto* group = new QGroupBox(title);
    auto* layout = GroupLayout<QVBoxLayout>(group);
    layout->addWidget(yes);
    layout->addWidget(no);
    return group;
  };
  allow_ = Named(new QRadioButton(QStringLiteral("Allow")), kIdJoinAllow);
  deny_ = Named(new QRadioButton(QStringLiteral("Deny")), kIdJoinDeny);
  playRobot_ = Named(new QRadioButton(QStringLiteral("Play Robot")), kIdMissingPlayRobot);
  wait_ = Named(new QRadioButton(QStringLiteral("Wait")), kIdMissingWait);
  extend_ = Named(new QRadioButton(QStringLiteral("Extend")), kIdOutOfTimeExtend);
  dontExtend_ = Named(new QRadioButton(QStringLiteral("Don't Extend")), kIdOutOfTimeDontExtend);

  // OK, Default, Cancel
  ok_ = Named(new QPushButton(QStringLiteral("OK")), kIdOptionsOk);
  ok_->setDefault(true);
  default_ = Named(new QPushButton(QStringLiteral("Default")), kIdOptionsDefault);
  cancel_ = Named(new QPushButton(QStringLiteral("Cancel")), kIdOptionsCancel);

  auto* left = new QVBoxLayout;
  left->addWidget(general);
  left->addWidget(autoPlay);
  left->addWidget(sound);
  left->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(speedGroup_);
  right->addWidget(radioPair(QStringLiteral("Joining Player"), allow_, deny_));
  right->addWidget(radioPair(QStringLiteral("Missing Players"), playRobot_, wait_));
  right->addWidget(radioPair(QStringLiteral("Out of time"), extend_, dontExtend_));
  right->addStretch(1);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(default_);
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);

  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(8, 8, 8, 8);
  top->addLayout(columns);
  top->addLayout(buttons);
  top->setSizeConstraint(QLayout::SetFixedSize);

  connect(playSound_, &QCheckBox::clicked, this, &CProgramOptions::OnSoundClicked);
  connect(alwaysPlayAgain_, &QCheckBox::clicked, this, &CProgramOptions::OnPlayAgainClicked);
  // Only a choice of the user counts: selections made by the dialog itself
  // (initialisation, Default, unchecking "Always play again") must not turn
  // playing again on.
  connect(playTime_, &QComboBox::activated, this, &CProgramOptions::OnPlayTimeChosen);
  connect(speed_, &QSlider::valueChanged, this, &CProgramOptions::OnSpeedMoved);
  connect(test_, &QPushButton::clicked, this, &CProgramOptions::OnTest);
  connect(browse_, &QPushButton::clicked, this, &CProgramOptions::OnBrowse);
  connect(default_, &QPushButton::clicked, this, &CProgramOptions::OnDefault);
  connect(ok_, &QPushButton::clicked, this, &CProgramOptions::accept);
  connect(cancel_, &QPushButton::clicked, this, &CProgramOptions::reject);
}

// Fills the controls from the in-memory settings (not from the file). A play
// speed the slider cannot show is put right in memory too, even on Cancel.
void CProgramOptions::InitFromSettings() {
  PlaySpeed = kSpeedSetting.Validated(PlaySpeed);
  ShowValues(CurrentSettings());
}

void CProgramOptions::ShowValues(const SettingsValues& v) {
  alwaysHint_->setChecked(v.AlwaysHint);
  minimizeToTray_->setChecked(v.MinimizeToTray);
  alwaysOnTop_->setChecked(v.AlwaysOnTop);
  alwaysPlayAgain_->setChecked(v.AlwaysPlayAgain);
  playAgain_ = v.AlwaysPlayAgain;
  playSound_->setChecked(v.PlaySoundOnStart2);
  playTime_->setCurrentIndex(v.PlayTime >= 0 && v.PlayTime <= kNeverStopIndex ? v.PlayTime : -1);
  soundFile_->setText(QString::fromStdString(v.SoundFile));
  speed_->setValue(v.PlaySpeed);
  speedGroup_->setTitle(PlaySpeedText(speed_->value()));

  OnSoundClicked();
  OnPlayAgainClicked();

  (v.MissingPlayer ? playRobot_ : wait_)->setChecked(true);
  (v.JoiningPlayer ? allow_ : deny_)->setChecked(true);
  (v.outoftime ? extend_ : dontExtend_)->setChecked(true);
}

SettingsValues CProgramOptions::ValuesShown() const {
  SettingsValues v;
  v.PlaySpeed = speed_->value();
  v.AlwaysHint = alwaysHint_->isChecked();
  v.MinimizeToTray = minimizeToTray_->isChecked();
  v.AlwaysOnTop = alwaysOnTop_->isChecked();
  v.AlwaysPlayAgain = alwaysPlayAgain_->isChecked();
  v.PlayTime = playTime_->currentIndex();  // -1 when nothing is selected
  v.PlaySoundOnStart2 = playSound_->isChecked();
  v.SoundFile = soundFile_->text().toStdString();
  v.outoftime = extend_->isChecked();
  v.JoiningPlayer = allow_->isChecked();
  v.MissingPlayer = playRobot_->isChecked();
  return v;
}

void CProgramOptions::OnSoundClicked() {
  const bool on = playSound_->isChecked();
  soundFile_->setEnabled(on);
  test_->setEnabled(on);
  browse_->setEnabled(on);
}

void CProgramOptions::OnPlayAgainClicked() {
  const bool was = playAgain_;
  playAgain_ = alwaysPlayAgain_->isChecked();
  playTime_->setEnabled(playAgain_);
  // A play time limit needs playing again: switching it off means no limit.
  if (was && !playAgain_) playTime_->setCurrentIndex(kNeverStopIndex);
}

void CProgramOptions::OnPlayTimeChosen() {
  playAgain_ = true;
  alwaysPlayAgain_->setChecked(true);
  playTime_->setEnabled(true);
}

void CProgramOptions::OnSpeedMoved(int position) {
  speedGroup_->setTitle(PlaySpeedText(position));
}

void CProgramOptions::OnTest() {
  const std::string name = soundFile_->text().toStdString();
  if (!name.empty()) PlayWaveFileAsync(ResolveSoundPath(GetProgramFolder(), name));
}

void CProgramOptions::OnBrowse() {
  // Lists the wave files at first; any file can still be typed in, and a
  // name typed without extension gets ".wav".
  QFileDialog dialog(this, QString(), QString(), QStringLiteral("*.wav"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QStringLiteral("wav"));
  if (dialog.exec() != QDialog::Accepted) return;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return;
  soundFile_->setText(QDir::toNativeSeparators(QFileInfo(chosen.front()).absoluteFilePath()));
}

void CProgramOptions::OnDefault() {
  ShowValues(SettingsValues{});
}

void CProgramOptions::accept() {
  const SettingsValues values = ValuesShown();
  // The three answers take effect in memory at once.
  SettingsValues memory = CurrentSettings();
  memory.outoftime = values.outoftime;
  memory.MissingPlayer = values.MissingPlayer;
  memory.JoiningPlayer = values.JoiningPlayer;
  ApplySettings(memory);

  std::string reason;
  saved_ = SaveSettings(values, &reason);
  if (!saved_) {
    // The user's choices still take effect, for this run, as a reload of a
    // saved file would set them; the user is told that they were not saved
    // and why.
    ApplySettings(ValidatedSettings(values));
    QMessageBox::warning(
        this, windowTitle(),
        QStringLiteral("The settings could not be saved to\n%1\n\n%2.\n\n"
                       "The new settings apply until Corvane is closed.")
            .arg(QString::fromStdString(DefaultConfigPath()), SentenceCase(reason)));
  }

  // The next engine call searches again under the new settings.
  ForceEvaluate = true;
  QDialog::accept();
}

bool RunProgramOptions(QWidget* parent) {
  CProgramOptions dialog(parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The file is read again only when it holds the new values; after a
  // failed save the values stay as the dialog set them.
  if (dialog.Saved()) LoadSettings();
  return true;
}

}  // namespace corvane
