// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "app/gui/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>

#include "app/support/Version.h"

namespace corvane {

namespace {

// The text --help prints under the usage line: what the program does, where its settings live,
// that holding Control at start skips the news line, and where the template pack is looked for.
const char* const kDescription =
    "Corvane reads the Shuffle Bump game from the screen and shows the best shot (Show Hint),\n"
    "plays it with the mouse (Play Hint) or plays game after game (AutoPlay). Start it beside\n"
    "the browser that shows the game at 100 % zoom, on an X11 desktop (or under XWayland).\n"
    "\n"
    "Settings: Tessaro.ini beside the program, or ~/.config/corvane/Tessaro.ini when that\n"
    "folder cannot be written (Options > Program options). Hold Control while Corvane starts\n"
    "to skip the news line. Help > Instructions opens the user guide.\n"
    "\n"
    "Template pack (pictures of the game that replace Corvane's own): the folder given\n"
    "with --templates, else ~/.local/share/corvane/templates ($XDG_DATA_HOME), else\n"
    "templates/ beside the program.";

// The parser with the program's two options; `help` and `version` name them.
struct Parser {
  QCommandLineParser parser;
  // Both spellings set one option, so isSet(help) is true for -h and for --help alike.
  QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                          QStringLiteral("Show this help and exit.")};
  QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                             QStringLiteral("Show the version and exit.")};
  // The third argument is a value name, so --templates takes a value; the help shows it as <dir>.
  QCommandLineOption templates{QStringLiteral("templates"),
                               QStringLiteral("Use the template pack in <dir>."),
                               QStringLiteral("dir")};

  // Each Parser registers its options itself, so ParseCommandLine and HelpText build their own
  // parser and both see the same three options.
  Parser() {
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(templates);
  }
};

// Converts to the local 8-bit encoding and writes the bytes as they are. The flush makes the text
// appear before HandleCommandLine's exit code ends the program.
void Print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
  std::fflush(stream);
}

}  // namespace

// The order of the checks sets precedence. A parse failure such as an unknown option comes first,
// then help, version, a stray argument and templates. So "corvane --version extra" gives kVersion,
// because the positional check comes later.
CommandLine ParseCommandLine(const QStringList& arguments) {
  Parser p;
  CommandLine result;
  if (!p.parser.parse(arguments)) {
    result.action = CommandLine::Action::kUsageError;
    result.error = p.parser.errorText();
  } else if (p.parser.isSet(p.help)) {
    result.action = CommandLine::Action::kHelp;
  } else if (p.parser.isSet(p.version)) {
    result.action = CommandLine::Action::kVersion;
  } else if (!p.parser.positionalArguments().isEmpty()) {
    result.action = CommandLine::Action::kUsageError;
    result.error = QStringLiteral("Unexpected argument '%1'.")
                       .arg(p.parser.positionalArguments().constFirst());
  } else if (p.parser.isSet(p.templates)) {
    result.templatesFolder = p.parser.value(p.templates);
    // "--templates=" parses with an empty value; it is refused so that an empty folder keeps
    // meaning "not given".
    if (result.templatesFolder.isEmpty()) {
      result.action = CommandLine::Action::kUsageError;
      result.error = QStringLiteral("The folder of --templates is empty.");
    }
  }
  // When no option is set, action stays kRun and templatesFolder stays empty.
  return result;
}

QString HelpText(const QString& programName) {
  Parser p;
  // The parser names the program after the running application, which does
  // not exist yet at this point: put the name in ourselves.
  QString text = p.parser.helpText();
  // The first line of the parser's help is its usage line. Everything from the first newline on is
  // kept, and a usage line with the given name is put in its place.
  const qsizetype end = text.indexOf(QLatin1Char('\n'));
  return QStringLiteral("Usage: %1 [options]").arg(programName) + text.mid(end);
}

QString VersionText() {
  return QStringLiteral(
             "corvane %1\nCopyright (C) %2 %3\nLicence: %4 (%5).\n"
             "This is free software: you may change and share it.\n"
             "There is NO WARRANTY, to the extent permitted by law.\n")
      .arg(QString::fromLatin1(kProgramVersion), QString::fromLatin1(kCopyrightYears),
           QString::fromLatin1(kCopyrightHolder), QString::fromLatin1(kLicenceName),
           QString::fromLatin1(kLicenceSpdx));
}

std::optional<int> HandleCommandLine(int argc, char** argv, std::string& templatesFolder) {
  QStringList arguments;
  // argv[0] is included; QCommandLineParser treats the first argument as the program's name.
  for (int i = 0; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  const CommandLine line = ParseCommandLine(arguments);
  // Messages use only the file name of argv[0], e.g. "/usr/bin/corvane" becomes "corvane";
  // "corvane" is used when there are no arguments.
  const QString program = arguments.isEmpty() ? QStringLiteral("corvane")
                                              : QFileInfo(arguments.constFirst()).fileName();
  switch (line.action) {
    case CommandLine::Action::kRun:
      // Converted back with the local encoding it was read with, so the caller gets the folder as
      // a byte string.
      templatesFolder = line.templatesFolder.toLocal8Bit().toStdString();
      return std::nullopt;
    case CommandLine::Action::kHelp:
      Print(stdout, HelpText(program));
      return 0;
    case CommandLine::Action::kVersion:
      Print(stdout, VersionText());
      return 0;
    case CommandLine::Action::kUsageError:
      // The error, a blank line, then the full usage, all on standard error.
      Print(stderr, QStringLiteral("%1: %2\n\n%3").arg(program, line.error, HelpText(program)));
      return 2;
  }
  // Reached only for an action value outside the four enumerators, which is treated as a usage
  // error.
  return 2;
}

}  // namespace corvane
