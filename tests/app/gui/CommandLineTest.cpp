// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The command line: what each argument list does, the help and version
// texts, and the program itself answering --help and --version without a
// display (and refusing anything else with exit code 2).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include "app/gui/CommandLine.h"
#include "app/support/Version.h"

namespace corvane {
namespace {

using Action = CommandLine::Action;

TEST(CommandLineTest, ArgumentsChooseTheAction) {
  const struct {
    QStringList arguments;  // after the program's name
    Action action;
    const char* error;  // part of the error text
  } cases[] = {
      {{}, Action::kRun, ""},
      {{"--help"}, Action::kHelp, ""},
      {{"-h"}, Action::kHelp, ""},
      {{"--version"}, Action::kVersion, ""},
      {{"-v"}, Action::kVersion, ""},
      {{"--version", "--help"}, Action::kHelp, ""},
      {{"--bogus"}, Action::kUsageError, "Unknown option 'bogus'"},
      {{"-x"}, Action::kUsageError, "Unknown option 'x'"},
      {{"--help", "--bogus"}, Action::kUsageError, "bogus"},
      {{"game.html"}, Action::kUsageError, "Unexpected argument 'game.html'"},
      {{"--help=yes"}, Action::kUsageError, "help"},
      // Qt's own options are not the program's.
      {{"-platform", "offscreen"}, Action::kUsageError, "Unknown option"},
      {{"--templates", "/opt/pack"}, Action::kRun, ""},
      {{"--templates=/opt/pack"}, Action::kRun, ""},
      {{"--templates"}, Action::kUsageError, "Missing value after '--templates'"},
      {{"--templates="}, Action::kUsageError, "The folder of --templates is empty"},
      {{"--templates", "/opt/pack", "extra"}, Action::kUsageError, "Unexpected argument"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
    // ParseCommandLine receives the whole argument list with the program's name first, as main()
    // gets it, so every case puts "corvane" in front of its arguments.
    const CommandLine line = ParseCommandLine(QStringList{QStringLiteral("corvane")} + c.arguments);
    EXPECT_EQ(line.action, c.action);
    // An empty `error` entry passes this check for any text, because every string contains the
    // empty string; the next line checks the error's emptiness separately.
    EXPECT_TRUE(line.error.contains(QString::fromUtf8(c.error))) << line.error.toStdString();
    // The error text is empty exactly when the action is not kUsageError, so a parse that picks
    // the right action but also leaves an error behind still fails.
    EXPECT_EQ(line.error.isEmpty(), c.action != Action::kUsageError);
  }
}

// Without --templates the folder stays empty; a folder name with a space comes through whole
// because it arrives as a single list element.
TEST(CommandLineTest, TemplatesNamesThePackFolder) {
  EXPECT_TRUE(ParseCommandLine({QStringLiteral("corvane")}).templatesFolder.isEmpty());
  const CommandLine line = ParseCommandLine(
      {QStringLiteral("corvane"), QStringLiteral("--templates"), QStringLiteral("/opt/my pack")});
  EXPECT_EQ(line.action, Action::kRun);
  EXPECT_EQ(line.templatesFolder, QStringLiteral("/opt/my pack"));
  EXPECT_TRUE(HelpText(QStringLiteral("corvane")).contains(QStringLiteral("--templates <dir>")));
}

TEST(CommandLineTest, HelpAndVersionTexts) {
  const QString help = HelpText(QStringLiteral("corvane"));
  EXPECT_TRUE(help.startsWith(QStringLiteral("Usage: corvane [options]\n"))) << help.toStdString();
  // The help text has to name both spellings of each option, the Show Hint button and the settings
  // file Tessaro.ini.
  for (const char* part : {"-h, --help", "-v, --version", "Show Hint", "Tessaro.ini"})
    EXPECT_TRUE(help.contains(QString::fromUtf8(part))) << part;

  const QString version = VersionText();
  EXPECT_TRUE(version.startsWith(QStringLiteral("corvane %1\n").arg(CORVANE_PROJECT_VERSION)))
      << version.toStdString();
  EXPECT_TRUE(version.contains(QStringLiteral("GPL-3.0-or-later")));
  // Each line of the version text, the licence notice included, is kept within 80 characters.
  for (const QString& line : version.split(QLatin1Char('\n')))
    EXPECT_LE(line.size(), 80) << line.toStdString();
}

// One version: CMake's project() gives the full version and the title's
// major.minor.
TEST(CommandLineTest, TheVersionIsTheProjects) {
  // kProgramVersion has to be exactly the build's CORVANE_PROJECT_VERSION and split on dots into
  // three parts; the title text is built from the first two, and the last check pins that title
  // for the current version.
  EXPECT_STREQ(kProgramVersion, CORVANE_PROJECT_VERSION);
  const QStringList parts = QString::fromLatin1(kProgramVersion).split(QLatin1Char('.'));
  ASSERT_EQ(parts.size(), 3);
  EXPECT_EQ(QString::fromLatin1(kProgramVersionText),
            QStringLiteral("Corvane %1.%2 - Pogo version").arg(parts[0], parts[1]));
  EXPECT_STREQ(kProgramVersionText, "Corvane 1.0 - Pogo version");
}

// exitCode stays -1 when the program timed out or did not exit normally, so such a run fails every
// exit-code check, as the table only expects 0, 1 or 2.
struct ProgramRun {
  int exitCode = -1;
  QString out;
  QString err;
};

// The program with `arguments`, without any display.
ProgramRun RunProgram(const QStringList& arguments) {
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // With DISPLAY and WAYLAND_DISPLAY removed the child has no display to open, so a run that gets
  // past the command line ends with an error instead of a window.
  environment.remove(QStringLiteral("DISPLAY"));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(CORVANE_PROGRAM), arguments);
  ProgramRun run;
  // A program still running after 30 seconds is killed and then waited on, so it does not outlive
  // the test; the returned run keeps exitCode -1 and empty output.
  if (!program.waitForFinished(30000)) {
    program.kill();
    program.waitForFinished();
    return run;
  }
  if (program.exitStatus() == QProcess::NormalExit) run.exitCode = program.exitCode();
  run.out = QString::fromLocal8Bit(program.readAllStandardOutput());
  run.err = QString::fromLocal8Bit(program.readAllStandardError());
  return run;
}

// Exit code 0 is for help and version, 2 for usage errors and 1 for a line that parses but whose
// run fails without a display. --bogus appears twice because standard error must hold both the
// one-line error and the usage text. An empty `out` means standard output must be empty.
TEST(CorvaneProgram, AnswersTheCommandLineWithoutADisplay) {
  const struct {
    QStringList arguments;
    int exitCode;
    const char* out;  // start of standard output
    const char* err;  // part of standard error
  } cases[] = {
      {{"--help"}, 0, "Usage: corvane [options]", ""},
      {{"-h"}, 0, "Usage: corvane [options]", ""},
      {{"--version"}, 0, "corvane " CORVANE_PROJECT_VERSION "\n", ""},
      {{"-v"}, 0, "corvane " CORVANE_PROJECT_VERSION "\n", ""},
      {{"--bogus"}, 2, "", "corvane: Unknown option 'bogus'."},
      {{"--bogus"}, 2, "", "Usage: corvane [options]"},
      {{"extra"}, 2, "", "corvane: Unexpected argument 'extra'."},
      // No option: the program runs, and without a display says why.
      {{}, 1, "", "corvane: "},
      {{"--templates", "/nonexistent/pack"}, 1, "", "corvane: "},
      {{"--templates"}, 2, "", "Missing value after '--templates'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
    const ProgramRun run = RunProgram(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    if (*c.out == '\0') {
      EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    } else {
      EXPECT_TRUE(run.out.startsWith(QString::fromUtf8(c.out))) << run.out.toStdString();
    }
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.err))) << run.err.toStdString();
    // A run that succeeds writes nothing at all to standard error.
    if (c.exitCode == 0) {
      EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }
  }
}

}  // namespace
}  // namespace corvane

// The QCoreApplication is created before InitGoogleTest and lives until every test has run.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
