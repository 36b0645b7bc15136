// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// CProgramOptions: the "Program options" dialog, where the user edits the
// settings. It shows the in-memory settings; OK writes the settings file
// (the opener then reloads it), Cancel discards every change.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace corvane {

struct SettingsValues;

// Ids of the dialog's controls (each control's object name is ControlName(id)).
enum OptionsControlId : int {
  kIdOptionsOk = 1,
  kIdOptionsCancel = 2,
  kIdPlaySpeedGroup = 1001,
  kIdJoinAllow = 1014,
  kIdJoinDeny = 1015,
  kIdMissingPlayRobot = 1016,
  kIdMissingWait = 1017,
  kIdOutOfTimeExtend = 1020,
  kIdOutOfTimeDontExtend = 1021,
  kIdSoundTest = 1036,
  kIdSoundBrowse = 1037,
  kIdSoundFile = 1040,
  kIdPlayTime = 1041,
  kIdAlwaysPlayAgain = 1042,
  kIdAlwaysOnTop = 1043,
  kIdAlwaysHint = 1044,
  kIdPlaySpeed = 1045,
  kIdPlaySound = 1047,
  kIdOptionsDefault = 1161,
  kIdMinimizeToTray = 1263,
};

class CProgramOptions : public QDialog {
  Q_OBJECT

 public:
  // The items of the play time list; the index is the PlayTime value.
  static constexpr int kNeverStopIndex = 6;

  explicit CProgramOptions(QWidget* parent = nullptr);
  ~CProgramOptions() override;

  // "Play Speed        <position>  ", the caption of the slider's group.
  static QString PlaySpeedText(int position);

  // After OK: whether the settings file was written. When it was not, the
  // user has been told why in a message box, and the dialog's values are
  // already in memory.
  bool Saved() const { return saved_; }

 public slots:
  void accept() override;  // OK

 private slots:
  void OnSoundClicked();
  void OnPlayAgainClicked();
  void OnPlayTimeChosen();
  void OnSpeedMoved(int position);
  void OnTest();
  void OnBrowse();
  void OnDefault();

 private:
  void BuildControls();
  void InitFromSettings();
  // Shows values in the controls, as the dialog's own selections (they do
  // not count as the user's choices).
  void ShowValues(const SettingsValues& values);
  // The values the controls show.
  SettingsValues ValuesShown() const;

  // Last read state of "Always play again", to see it go from checked to
  // unchecked.
  bool playAgain_ = false;
  bool saved_ = false;

  QCheckBox* alwaysOnTop_ = nullptr;      // 1043
  QCheckBox* alwaysHint_ = nullptr;       // 1044
  QCheckBox* minimizeToTray_ = nullptr;   // 1263
  QCheckBox* alwaysPlayAgain_ = nullptr;  // 1042
  QComboBox* playTime_ = nullptr;         // 1041
  QCheckBox* playSound_ = nullptr;        // 1047
  QLineEdit* soundFile_ = nullptr;        // 1040
  QPushButton* test_ = nullptr;           // 1036
  QPushButton* browse_ = nullptr;         // 1037
  QGroupBox* speedGroup_ = nullptr;       // 1001
  QSlider* speed_ = nullptr;              // 1045
  QRadioButton* allow_ = nullptr;         // 1014
  QRadioButton* deny_ = nullptr;          // 1015
  QRadioButton* playRobot_ = nullptr;     // 1016
  QRadioButton* wait_ = nullptr;          // 1017
  QRadioButton* extend_ = nullptr;        // 1020
  QRadioButton* dontExtend_ = nullptr;    // 1021
  QPushButton* ok_ = nullptr;             // 1
  QPushButton* cancel_ = nullptr;         // 2
  QPushButton* default_ = nullptr;        // 1161
};

// Runs the dialog modally. On OK the settings file has been written and is
// loaded again (LoadSettings) and the result is true; the caller then puts
// its window in or out of the topmost band according to AlwaysOnTop. When
// the file could not be written, the user has been told, and the dialog's
// values are in memory instead (the result is true as well).
bool RunProgramOptions(QWidget* parent = nullptr);

}  // namespace corvane
