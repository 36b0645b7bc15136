// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "settings/dialog/CProgramOptions.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/TableModel.h"
#include "settings/CConfig.h"
#include "settings/Settings.h"
#include "settings/TestFolder.h"
#include "settings/UnusualSettings.h"
#include "settings/dialog/WaveSound.h"
#include "skin/ControlIds.h"

namespace corvane {
namespace {

using testing::ReadFileBytes;
using testing::TestFolder;
using testing::WriteFileBytes;

// Every value different from its default, playing again on (with a play
// time) so that the list is enabled.
SettingsValues Unusual() {
  // PlayTime 2 is list index 2 ("4 hour"), and AlwaysPlayAgain on keeps the play-time list enabled
  // when the dialog opens.
  SettingsValues v = testing::UnusualSettings();
  v.AlwaysPlayAgain = true;
  v.PlayTime = 2;
  v.SoundFile = "sounds/start.wav";
  return v;
}

// Clicks a button of the dialog; a check box or radio button on its
// indicator, since the layout may make it wider than its text.
void ClickOn(QWidget* dialog, int id) {
  // findChild looks controls up by object name, so each control must carry ControlName(id) as its
  // name.
  auto* button = dialog->findChild<QAbstractButton*>(ControlName(id));
  ASSERT_NE(button, nullptr) << "no control " << id;
  // A check box or radio button is clicked six pixels in from its left at mid-height, where the
  // indicator is; its centre may be empty space beyond the text. Push buttons are checked first
  // because they may be checkable too.
  const QPoint at = button->isCheckable() && qobject_cast<QPushButton*>(button) == nullptr
                        ? QPoint(6, button->height() / 2)
                        : button->rect().center();
  QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

// The settings file in a fresh folder, the wave player replaced by a
// recorder, and a shown dialog made from the in-memory values the test sets.
class ProgramOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetConfigPathOverride(path_);
    ApplySettings(Unusual());
    // Cleared so that each test can see whether OK set it.
    ForceEvaluate = false;
    // The recorder keeps the Test button from playing audio and lets a test see the path it would
    // play.
    SetWavePlayerOverride([this](const std::string& p) { played_.push_back(p); });
  }
  void TearDown() override {
    // The dialog is destroyed before the overrides and globals are put back, so nothing of it
    // outlives the test.
    dialog_.reset();
    SetWavePlayerOverride({});
    SetConfigPathOverride("");
    ApplySettings(SettingsValues{});
    ForceEvaluate = false;
  }

  // Each call replaces any earlier dialog and builds a new one from the globals as they are now.
  // It waits until the window is exposed, so the clicks that follow reach real controls.
  CProgramOptions& Open() {
    dialog_ = std::make_unique<CProgramOptions>();
    dialog_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    return *dialog_;
  }

  template <typename W>
  W* Get(int id) {
    W* w = dialog_->findChild<W*>(ControlName(id));
    EXPECT_NE(w, nullptr) << "no control " << id;
    return w;
  }
  QCheckBox* Check(int id) { return Get<QCheckBox>(id); }
  QRadioButton* Radio(int id) { return Get<QRadioButton>(id); }
  QComboBox* List() { return Get<QComboBox>(kIdPlayTime); }
  QSlider* Slider() { return Get<QSlider>(kIdPlaySpeed); }

  void Click(int id) { ClickOn(dialog_.get(), id); }
  // Chooses a play time as the user does, with the keyboard.
  void ChooseTime(int index) {
    QComboBox* list = List();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
      QTest::keyClick(list, Qt::Key_Down);
  }
  // Moves the slider as the user does, with the keyboard.
  void MoveSlider(int position) {
    QSlider* slider = Slider();
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Home);
    for (int i = 1; i < position; ++i)
      QTest::keyClick(slider, Qt::Key_Right);
  }
  QString SpeedTitle() { return Get<QGroupBox>(kIdPlaySpeedGroup)->title(); }

  // The values LoadSettings reads from the file, in memory left as it was.
  SettingsValues FileValues() {
    const SettingsValues memory = CurrentSettings();
    LoadSettings();
    const SettingsValues file = CurrentSettings();
    ApplySettings(memory);
    return file;
  }

  TestFolder folder_;
  std::string path_ = folder_.File("Tessaro.ini");
  std::unique_ptr<CProgramOptions> dialog_;
  std::vector<std::string> played_;
};

TEST_F(ProgramOptionsTest, ShowsTheInMemorySettings) {
  WriteFileBytes(path_, "[SPEED]\nPlaySpeed:=9\n");  // not read by the dialog
  CProgramOptions& dlg = Open();
  EXPECT_EQ(dlg.windowTitle(), "Program options");
  EXPECT_FALSE(Check(kIdAlwaysHint)->isChecked());
  EXPECT_TRUE(Check(kIdMinimizeToTray)->isChecked());
  EXPECT_FALSE(Check(kIdAlwaysOnTop)->isChecked());
  EXPECT_TRUE(Check(kIdAlwaysPlayAgain)->isChecked());
  EXPECT_TRUE(Check(kIdPlaySound)->isChecked());
  // The list index is the PlayTime value: index 2 shows "4 hour", and the items go 1, 2, 4, 8, 16,
  // 24 hours and Never Stop.
  EXPECT_EQ(List()->currentIndex(), 2);
  EXPECT_EQ(List()->currentText(), "4 hour");
  EXPECT_TRUE(List()->isEnabled());
  EXPECT_EQ(Get<QLineEdit>(kIdSoundFile)->text(), "sounds/start.wav");
  EXPECT_EQ(Slider()->value(), 3);
  // The speed number sits in the group title with fixed blanks before and after it, and tests
  // compare that exact text.
  EXPECT_EQ(SpeedTitle(), "Play Speed        3  ");
  // Unusual() holds JoiningPlayer, MissingPlayer and outoftime off, which the dialog shows as
  // Deny, Wait and Don't Extend.
  EXPECT_TRUE(Radio(kIdJoinDeny)->isChecked());
  EXPECT_TRUE(Radio(kIdMissingWait)->isChecked());
  EXPECT_TRUE(Radio(kIdOutOfTimeDontExtend)->isChecked());

  const QStringList items = {"1 hour",  "2 hour",  "4 hour",    "8 hour",
                             "16 hour", "24 hour", "Never Stop"};
  ASSERT_EQ(List()->count(), items.size());
  for (int i = 0; i < items.size(); ++i)
    EXPECT_EQ(List()->itemText(i), items[i]);
  EXPECT_EQ(Slider()->minimum(), 1);
  EXPECT_EQ(Slider()->maximum(), 10);
  EXPECT_EQ(Slider()->tickInterval(), 1);
  for (int id : {kIdOptionsOk, kIdOptionsCancel, kIdOptionsDefault, kIdSoundTest, kIdSoundBrowse})
    EXPECT_NE(Get<QPushButton>(id), nullptr);
  EXPECT_EQ(Get<QPushButton>(kIdSoundTest)->toolTip(), "Test sound");
  EXPECT_EQ(Get<QPushButton>(kIdSoundBrowse)->toolTip(), "Browse");
  EXPECT_FALSE(Get<QPushButton>(kIdSoundTest)->icon().isNull());
  EXPECT_FALSE(Get<QPushButton>(kIdSoundBrowse)->icon().isNull());
  EXPECT_TRUE(Get<QPushButton>(kIdOptionsOk)->isDefault());
}

// Unchecking play-again selects Never Stop and disables the list without re-checking the box.
// Checking it again enables the list and keeps Never Stop.
TEST_F(ProgramOptionsTest, UncheckingPlayAgainSwitchesToNeverStopAndBack) {
  Open();
  ChooseTime(2);
  ASSERT_EQ(List()->currentText(), "4 hour");

  Click(kIdAlwaysPlayAgain);
  EXPECT_FALSE(Check(kIdAlwaysPlayAgain)->isChecked());  // the new selection did not re-check it
  EXPECT_EQ(List()->currentIndex(), CProgramOptions::kNeverStopIndex);
  EXPECT_FALSE(List()->isEnabled());

  Click(kIdAlwaysPlayAgain);
  EXPECT_TRUE(Check(kIdAlwaysPlayAgain)->isChecked());
  EXPECT_TRUE(List()->isEnabled());
  EXPECT_EQ(List()->currentText(), "Never Stop");
}

TEST_F(ProgramOptionsTest, ChoosingAnyPlayTimeChecksPlayAgain) {
  // kNeverStopIndex is the last item; every index up to and including it is tried, with a fresh
  // dialog each time.
  for (int index = 0; index <= CProgramOptions::kNeverStopIndex; ++index) {
    SCOPED_TRACE(index);
    Open();
    // Unchecked without the click handler, so the list stays usable.
    Check(kIdAlwaysPlayAgain)->setChecked(false);
    ChooseTime(index);
    EXPECT_EQ(List()->currentIndex(), index);
    EXPECT_TRUE(Check(kIdAlwaysPlayAgain)->isChecked());

    Click(kIdOptionsOk);
    const SettingsValues file = FileValues();
    EXPECT_TRUE(file.AlwaysPlayAgain);
    // The saved PlayTime equals the chosen list index, including the Never Stop index.
    EXPECT_EQ(file.PlayTime, index);
  }
}

// With play-again off the list is disabled and still shows the item for PlayTime: 6 shows Never
// Stop and 1 shows "2 hour"; the dialog's own selection does not check the box.
TEST_F(ProgramOptionsTest, SelectionsMadeByTheDialogLeavePlayAgainAlone) {
  AlwaysPlayAgain = false;
  PlayTime = 6;
  Open();
  EXPECT_FALSE(Check(kIdAlwaysPlayAgain)->isChecked());
  EXPECT_FALSE(List()->isEnabled());
  EXPECT_EQ(List()->currentText(), "Never Stop");

  // A limit set while playing again is off (the play time ran out).
  AlwaysPlayAgain = false;
  PlayTime = 1;
  Open();
  EXPECT_FALSE(Check(kIdAlwaysPlayAgain)->isChecked());
  EXPECT_FALSE(List()->isEnabled());
  EXPECT_EQ(List()->currentText(), "2 hour");
}

// The group title follows the slider while it moves. OK saves the slider's position, not the
// global, which is set to 5 just before.
TEST_F(ProgramOptionsTest, SliderMoveShowsThePositionAndOkStoresIt) {
  Open();
  MoveSlider(10);
  EXPECT_EQ(SpeedTitle(), "Play Speed        10  ");
  MoveSlider(3);
  EXPECT_EQ(Slider()->value(), 3);
  EXPECT_EQ(SpeedTitle(), "Play Speed        3  ");
  PlaySpeed = 5;  // the memory value is not what OK writes
  Click(kIdOptionsOk);
  EXPECT_EQ(FileValues().PlaySpeed, 3);
  EXPECT_NE(ReadFileBytes(path_).find("PlaySpeed:=3"), std::string::npos);
}

// Opening the dialog itself rewrites an out-of-range PlaySpeed global to 7, and Cancel does not
// undo it.
TEST_F(ProgramOptionsTest, PlaySpeedOutOfRangeBecomesSevenInMemory) {
  for (int speed : {0, 11, -4}) {
    SCOPED_TRACE(speed);
    PlaySpeed = speed;
    Open();
    EXPECT_EQ(PlaySpeed, 7);
    EXPECT_EQ(Slider()->value(), 7);
    EXPECT_EQ(SpeedTitle(), "Play Speed        7  ");
    Click(kIdOptionsCancel);
    EXPECT_EQ(PlaySpeed, 7);  // the correction stays even on Cancel
  }
}

// Default resets only the controls; Cancel then leaves the globals, the file and ForceEvaluate
// exactly as they were.
TEST_F(ProgramOptionsTest, DefaultThenCancelChangesNothing) {
  WriteFileBytes(path_, "[SPEED]\nPlaySpeed:=4\n[Other]\nx=1\n");
  const std::string before = ReadFileBytes(path_);
  const SettingsValues memory = CurrentSettings();
  Open();
  Click(kIdOptionsDefault);
  EXPECT_EQ(Slider()->value(), 7);
  EXPECT_EQ(SpeedTitle(), "Play Speed        7  ");
  Click(kIdOptionsCancel);
  EXPECT_EQ(dialog_->result(), QDialog::Rejected);
  EXPECT_EQ(CurrentSettings(), memory);
  EXPECT_EQ(ReadFileBytes(path_), before);
  EXPECT_FALSE(ForceEvaluate);
}

// Defaults turn play-again on (list enabled) and the sound off (file box disabled) and check
// Extend; OK then writes every default line to the file.
TEST_F(ProgramOptionsTest, DefaultThenOkWritesTheDefaults) {
  Open();
  Click(kIdOptionsDefault);
  EXPECT_TRUE(Check(kIdAlwaysPlayAgain)->isChecked());
  EXPECT_TRUE(List()->isEnabled());
  EXPECT_FALSE(Get<QLineEdit>(kIdSoundFile)->isEnabled());
  EXPECT_TRUE(Radio(kIdOutOfTimeExtend)->isChecked());
  EXPECT_FALSE(Radio(kIdOutOfTimeDontExtend)->isChecked());
  Click(kIdOptionsOk);
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  EXPECT_EQ(FileValues(), SettingsValues{});
  const std::string text = ReadFileBytes(path_);
  for (const char* line :
       {"PlaySpeed:=7", "AlwaysHint:=1", "MinimizeToTray:=0", "AlwaysOnTop:=1",
        "AlwaysPlayAgain:=1", "PlayTime:=6", "PlaySoundOnStart2:=0", "SoundFile:=Tessaro.wav",
        "JoiningPlayer=1", "MissingPlayer=1", "outoftime=1"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

// The sound check box enables and disables the file box and both buttons together; a click on the
// disabled Test button records nothing.
TEST_F(ProgramOptionsTest, SoundCheckBoxEnablesFileAndButtons) {
  PlaySoundOnStart2 = false;
  Open();
  auto enabled = [this](bool on) {
    EXPECT_EQ(Get<QLineEdit>(kIdSoundFile)->isEnabled(), on);
    EXPECT_EQ(Get<QPushButton>(kIdSoundTest)->isEnabled(), on);
    EXPECT_EQ(Get<QPushButton>(kIdSoundBrowse)->isEnabled(), on);
  };
  enabled(false);
  Click(kIdSoundTest);  // disabled: plays nothing
  EXPECT_TRUE(played_.empty());
  Click(kIdPlaySound);
  enabled(true);
  Click(kIdPlaySound);
  enabled(false);
}

// Test plays the name resolved against the program folder; with the name cleared, nothing is
// played.
TEST_F(ProgramOptionsTest, TestPlaysTheResolvedFileUnlessTheNameIsEmpty) {
  Open();
  Click(kIdSoundTest);
  ASSERT_EQ(played_.size(), 1u);
  EXPECT_EQ(played_[0], ResolveSoundPath(GetProgramFolder(), "sounds/start.wav"));
  Get<QLineEdit>(kIdSoundFile)->clear();
  Click(kIdSoundTest);
  EXPECT_EQ(played_.size(), 1u);
}

// The file dialog's default suffix wav is added to the typed "boom", and the edit box receives the
// full path of the existing file.
TEST_F(ProgramOptionsTest, BrowsePutsTheChosenFullPathInTheEditBox) {
  WriteFileBytes(folder_.File("boom.wav"), "RIFF");
  Open();
  bool seen = false;
  // The file dialog runs its own modal loop; answer it from a timer as a
  // user would, typing the name without its extension.
  std::function<void()> answer = [&] {
    auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (files == nullptr) {
      // Polls every 10 ms until the file dialog is the active modal widget. answer captures itself
      // by reference, which stays valid because Click does not return until the file dialog
      // closes.
      QTimer::singleShot(10, answer);
      return;
    }
    seen = true;
    EXPECT_EQ(files->defaultSuffix(), "wav");
    files->setDirectory(QString::fromStdString(folder_.Path().string()));
    files->selectFile(QStringLiteral("boom"));
    static_cast<QDialog*>(files)->accept();  // QFileDialog::accept, as OK does
  };
  QTimer::singleShot(0, answer);
  Click(kIdSoundBrowse);
  EXPECT_TRUE(seen);
  EXPECT_EQ(Get<QLineEdit>(kIdSoundFile)->text().toStdString(), folder_.File("boom.wav"));
}

// PlayTime 9 has no list item, so the list selects nothing (index -1) and OK saves -1.
TEST_F(ProgramOptionsTest, PlayTimeOutsideTheListSelectsNothingAndOkWritesMinusOne) {
  WriteFileBytes(path_, "[AUTO-PLAY]\nPlayTime:=9\nAlwaysPlayAgain:=1\n");
  LoadSettings();
  ASSERT_EQ(PlayTime, 9);
  Open();
  EXPECT_EQ(List()->currentIndex(), -1);
  Click(kIdOptionsOk);
  EXPECT_EQ(FileValues().PlayTime, -1);
  EXPECT_NE(ReadFileBytes(path_).find("PlayTime:=-1"), std::string::npos);
}

struct Answers {
  bool joining, missing, outoftime;
};

// The four combinations cover both values of each answer; clicking the opposite radio button and
// OK must reach the globals at once and the file as well.
TEST_F(ProgramOptionsTest, RadioButtonsShowAndSetTheThreeAnswers) {
  for (const Answers& a : {Answers{true, true, true}, Answers{false, false, false},
                           Answers{true, false, true}, Answers{false, true, false}}) {
    SCOPED_TRACE(::testing::Message() << a.joining << a.missing << a.outoftime);
    JoiningPlayer = a.joining;
    MissingPlayer = a.missing;
    outoftime = a.outoftime;
    Open();
    EXPECT_TRUE(Radio(a.joining ? kIdJoinAllow : kIdJoinDeny)->isChecked());
    EXPECT_FALSE(Radio(a.joining ? kIdJoinDeny : kIdJoinAllow)->isChecked());
    EXPECT_TRUE(Radio(a.missing ? kIdMissingPlayRobot : kIdMissingWait)->isChecked());
    EXPECT_FALSE(Radio(a.missing ? kIdMissingWait : kIdMissingPlayRobot)->isChecked());
    EXPECT_TRUE(Radio(a.outoftime ? kIdOutOfTimeExtend : kIdOutOfTimeDontExtend)->isChecked());
    EXPECT_FALSE(Radio(a.outoftime ? kIdOutOfTimeDontExtend : kIdOutOfTimeExtend)->isChecked());

    // Each answer turned round.
    Click(a.joining ? kIdJoinDeny : kIdJoinAllow);
    Click(a.missing ? kIdMissingWait : kIdMissingPlayRobot);
    Click(a.outoftime ? kIdOutOfTimeDontExtend : kIdOutOfTimeExtend);
    Click(kIdOptionsOk);
    EXPECT_EQ(JoiningPlayer, !a.joining);  // in memory at once
    EXPECT_EQ(MissingPlayer, !a.missing);
    EXPECT_EQ(outoftime, !a.outoftime);
    const SettingsValues file = FileValues();
    EXPECT_EQ(file.JoiningPlayer, !a.joining);
    EXPECT_EQ(file.MissingPlayer, !a.missing);
    EXPECT_EQ(file.outoftime, !a.outoftime);
  }
}

// Each click toggles one check box from Unusual(). OK saves the controls and sets ForceEvaluate,
// but in memory only the three radio answers are written here.
TEST_F(ProgramOptionsTest, OkWritesTheControlsAndForcesAnEvaluation) {
  Open();
  Click(kIdAlwaysHint);
  Click(kIdMinimizeToTray);
  Click(kIdAlwaysOnTop);
  Click(kIdPlaySound);
  Get<QLineEdit>(kIdSoundFile)->setText("a b.wav");
  ChooseTime(4);
  Click(kIdOptionsOk);
  EXPECT_TRUE(ForceEvaluate);
  SettingsValues expected = Unusual();
  expected.AlwaysHint = true;
  expected.MinimizeToTray = false;
  expected.AlwaysOnTop = true;
  expected.PlaySoundOnStart2 = false;
  expected.SoundFile = "a b.wav";
  expected.PlayTime = 4;
  EXPECT_EQ(FileValues(), expected);
  // Only the three answers change in memory; the opener's reload does the rest.
  EXPECT_EQ(CurrentSettings(), Unusual());
}

// Edits to every kind of control, slider included, followed by Cancel: the globals are unchanged
// and no file is created.
TEST_F(ProgramOptionsTest, CancelAfterEditsChangesNothing) {
  const SettingsValues memory = CurrentSettings();
  Open();
  Click(kIdAlwaysHint);
  Click(kIdAlwaysPlayAgain);
  Click(kIdPlaySound);
  Click(kIdJoinAllow);
  Click(kIdMissingPlayRobot);
  Click(kIdOutOfTimeExtend);
  MoveSlider(9);
  Click(kIdOptionsCancel);
  EXPECT_EQ(CurrentSettings(), memory);
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_FALSE(ForceEvaluate);
}

// Escape rejects the dialog and hides it without writing a file.
TEST_F(ProgramOptionsTest, EscapeCancels) {
  Open();
  Click(kIdAlwaysHint);
  QTest::keyClick(dialog_.get(), Qt::Key_Escape);
  EXPECT_EQ(dialog_->result(), QDialog::Rejected);
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_FALSE(std::filesystem::exists(path_));
}

// RunProgramOptions answers the dialog's modal loop with the given button.
bool RunAndPress(int buttonId) {
  bool pressed = false;
  std::function<void()> press = [&] {
    auto* dlg = qobject_cast<CProgramOptions*>(QApplication::activeModalWidget());
    if (dlg == nullptr) {
      QTimer::singleShot(10, press);
      return;
    }
    pressed = true;
    QTest::mouseClick(dlg->findChild<QPushButton*>(ControlName(buttonId)), Qt::LeftButton);
  };
  QTimer::singleShot(0, press);
  const bool result = RunProgramOptions();
  EXPECT_TRUE(pressed);
  return result;
}

// The dialog writes AlwaysPlayAgain:=0 as shown. The reload after OK reads that file with PlayTime
// 2, and the globals end equal to Unusual(), with play-again on again.
TEST_F(ProgramOptionsTest, RunProgramOptionsReloadsTheFileOnOk) {
  // Playing again switched off in memory by the time limit: shown and
  // written as it is, and the reload switches it on again.
  AlwaysPlayAgain = false;
  EXPECT_TRUE(RunAndPress(kIdOptionsOk));
  EXPECT_NE(ReadFileBytes(path_).find("AlwaysPlayAgain:=0"), std::string::npos);
  SettingsValues expected = Unusual();
  EXPECT_EQ(CurrentSettings(), expected);
  EXPECT_TRUE(ForceEvaluate);
}

TEST_F(ProgramOptionsTest, RunProgramOptionsCancelKeepsEverything) {
  EXPECT_FALSE(RunAndPress(kIdOptionsCancel));
  EXPECT_EQ(CurrentSettings(), Unusual());
  EXPECT_FALSE(std::filesystem::exists(path_));
}

// Answers the next message box with OK and keeps its text, as long as it
// lives.
class MessageBoxAnswer {
 public:
  // Polls every 10 ms while the object lives; the first message box found stops the polling, so
  // only one box is answered.
  MessageBoxAnswer() {
    QObject::connect(&poll_, &QTimer::timeout, [this] { Answer(); });
    poll_.start(10);
  }
  const QString& Text() const { return text_; }
  bool Shown() const { return shown_; }

 private:
  void Answer() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    poll_.stop();
    shown_ = true;
    text_ = box->text();
    box->accept();
  }
  QTimer poll_;
  QString text_;
  bool shown_ = false;
};

// A save that fails (here: a read-only file, which Windows refuses to write
// too) once closed the dialog as if it had saved, and the reload brought the
// old values back. Now the user is told where and why, and the choices
// apply for the rest of the run.
TEST_F(ProgramOptionsTest, FailedSaveIsReportedAndTheChoicesKeptInMemory) {
  WriteFileBytes(path_, "[SPEED]\r\nPlaySpeed:=2\r\n");
  // Mode 0444 makes the file read-only, so the save after OK fails and the message box appears.
  ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);

  MessageBoxAnswer answer;
  bool pressed = false;
  std::function<void()> edit = [&] {
    auto* dlg = qobject_cast<CProgramOptions*>(QApplication::activeModalWidget());
    if (dlg == nullptr) {
      QTimer::singleShot(10, edit);
      return;
    }
    pressed = true;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg));
    // The clicks run from inside the modal loop; the box shown after OK is answered by answer's
    // timer.
    for (const int id : {kIdAlwaysHint, kIdJoinAllow, kIdOptionsOk})
      ClickOn(dlg, id);
  };
  QTimer::singleShot(0, edit);
  EXPECT_TRUE(RunProgramOptions());
  EXPECT_TRUE(pressed);

  ASSERT_TRUE(answer.Shown());
  const std::string text = answer.Text().toStdString();
  // The message names the path and the reason. The file keeps its bytes, the chosen values are
  // applied in memory, and ForceEvaluate is still set.
  EXPECT_NE(text.find(path_), std::string::npos) << text;
  EXPECT_NE(text.find("The file is read-only."), std::string::npos) << text;
  EXPECT_EQ(ReadFileBytes(path_), "[SPEED]\r\nPlaySpeed:=2\r\n");
  SettingsValues chosen = Unusual();
  chosen.AlwaysHint = true;
  chosen.JoiningPlayer = true;
  EXPECT_EQ(CurrentSettings(), chosen);
  EXPECT_TRUE(ForceEvaluate);
}

TEST_F(ProgramOptionsTest, SuccessfulSaveShowsNoMessage) {
  MessageBoxAnswer answer;
  EXPECT_TRUE(RunAndPress(kIdOptionsOk));
  // Waiting 50 ms lets the 10 ms poll run several times, so a box shown after the save would have
  // been seen.
  QTest::qWait(50);
  EXPECT_FALSE(answer.Shown());
}

}  // namespace
}  // namespace corvane
