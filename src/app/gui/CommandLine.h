// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The program's command line: --help and --version, which answer and end the
// program before it looks for a display, and nothing else. Any other option
// or argument is a usage error (exit code 2). The window and its work do not
// depend on the command line.

#include <QString>
#include <QStringList>
#include <optional>

namespace corvane {

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  QString error;  // kUsageError: what was wrong
};

// Parses the arguments (the first is the program's name, as in argv).
CommandLine ParseCommandLine(const QStringList& arguments);

// The usage text (--help) for a program called `programName`.
QString HelpText(const QString& programName);
// The version text (--version): name and version, copyright, licence.
QString VersionText();

// Runs the command line before anything else: prints the help or the version
// to standard output and returns 0, or prints the error and the usage to
// standard error and returns 2. Returns nothing when the program should run.
std::optional<int> HandleCommandLine(int argc, char** argv);

}  // namespace corvane
