// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The program's command line: --help and --version, which answer and end the
// program before it looks for a display, and --templates DIR, the template
// pack to use (TemplatePack.h). Any other option or argument is a usage
// error (exit code 2).

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

namespace corvane {

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  QString error;  // kUsageError: what was wrong
  // --templates DIR: the folder of the template pack (empty: not given).
  QString templatesFolder;
};

// Parses the arguments (the first is the program's name, as in argv).
CommandLine ParseCommandLine(const QStringList& arguments);

// The usage text (--help) for a program called `programName`.
QString HelpText(const QString& programName);
// The version text (--version): name and version, copyright, licence.
QString VersionText();

// Runs the command line before anything else: prints the help or the version
// to standard output and returns 0, or prints the error and the usage to
// standard error and returns 2. Returns nothing when the program should run;
// then `templatesFolder` holds the --templates folder (empty: not given).
std::optional<int> HandleCommandLine(int argc, char** argv, std::string& templatesFolder);

}  // namespace corvane
