#include "settings/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

namespace corvane {
namespace {

constexpr std::string_view kBlanks = " \t\r";

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// One line of the file: its text and the line ending that followed it
// ("\r\n", "\n" or empty for a last line without one).
struct Line {
  std::string_view text;
  std::string_view eol;
};

std::vector<Line> SplitLines(std::string_view content) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < content.size()) {
    const auto nl = content.find('\n', pos);
    if (nl == std::string_view::npos) {
      lines.push_back({content.substr(pos), {}});
      break;
    }
    std::size_t textEnd = nl;
    if (textEnd > pos && content[textEnd - 1] == '\r') --textEnd;
    lines.push_back(
        {content.substr(pos, textEnd - pos), content.substr(textEnd, nl + 1 - textEnd)});
    pos = nl + 1;
  }
  return lines;
}

enum class LineKind { kOther, kSection, kEntry };

struct ParsedLine {
  LineKind kind = LineKind::kOther;
  std::string_view name;   // section name or key
  std::string_view value;  // entry value
};

ParsedLine ParseLine(std::string_view text) {
  const std::string_view t = Trim(text);
  if (t.empty() || t.front() == ';') return {};
  if (t.front() == '[') {
    const auto close = t.find(']');
    return {LineKind::kSection,
            Trim(t.substr(1, close == std::string_view::npos ? t.npos : close - 1)),
            {}};
  }
  const auto eq = t.find('=');
  if (eq == std::string_view::npos) return {};
  return {LineKind::kEntry, Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

// Where a section and a key sit in the split file.
struct Location {
  std::size_t header = std::string_view::npos;  // index of the section header line
  std::size_t entry = std::string_view::npos;   // index of the key line
  std::size_t lastFilled = 0;                   // last non-blank line of the section
};

Location Find(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
  Location loc;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ParsedLine p = ParseLine(lines[i].text);
    if (loc.header == std::string_view::npos) {
      if (p.kind == LineKind::kSection && EqualNoCase(p.name, section)) {
        loc.header = i;
        loc.lastFilled = i;
      }
      continue;
    }
    if (p.kind == LineKind::kSection) break;  // only the first matching section counts
    if (!Trim(lines[i].text).empty()) loc.lastFilled = i;
    if (p.kind == LineKind::kEntry && loc.entry == std::string_view::npos &&
        EqualNoCase(p.name, key)) {
      loc.entry = i;
    }
  }
  return loc;
}

enum class ReadResult { kOk, kMissing, kError };

ReadResult ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return (errno == ENOENT || errno == ENOTDIR) ? ReadResult::kMissing : ReadResult::kError;
  char buf[8192];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
    out.append(buf, n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  return failed ? ReadResult::kError : ReadResult::kOk;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Writes content to a new file beside path and renames it over path, so the
// file is either the old one or the complete new one. keepMode: the old
// file's permission bits, when there was one.
bool ReplaceFileAtomically(const std::string& path, std::string_view content,
                           const mode_t* keepMode) {
  static std::atomic<unsigned> counter{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;

  bool ok = WriteAll(fd, content);
  if (ok && keepMode) ok = ::fchmod(fd, *keepMode & 07777) == 0;
  if (ok) ok = ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

std::optional<std::string> ReadIniString(const std::string& path, std::string_view section,
                                         std::string_view key) {
  std::string content;
  if (ReadWholeFile(path, content) != ReadResult::kOk) return std::nullopt;
  const std::vector<Line> lines = SplitLines(content);
  const Location loc = Find(lines, Trim(section), Trim(key));
  if (loc.entry == std::string_view::npos) return std::nullopt;
  return std::string(ParseLine(lines[loc.entry].text).value);
}

int ParseIniInt(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  long long magnitude = 0;
  constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > kLimit) magnitude = kLimit;  // saturate; the result is clamped below
  }
  const long long value = negative ? -magnitude : magnitude;
  if (value > INT_MAX) return INT_MAX;
  return static_cast<int>(value);
}

bool WriteIniString(const std::string& path, std::string_view section, std::string_view key,
                    std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  // Names and values that would not read back as the same single entry.
  if (section.empty() || section.find(']') != std::string_view::npos || HasLineBreak(section))
    return false;
  if (key.empty() || key.front() == '[' || key.front() == ';' ||
      key.find('=') != std::string_view::npos || HasLineBreak(key))
    return false;
  if (HasLineBreak(value)) return false;

  std::string old;
  const ReadResult read = ReadWholeFile(path, old);
  if (read == ReadResult::kError) return false;  // never overwrite a file we could not read
  mode_t oldMode = 0;
  bool haveOldMode = false;
  if (read == ReadResult::kOk) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
      oldMode = st.st_mode;
      haveOldMode = true;
    }
  }

  const std::vector<Line> lines = SplitLines(old);
  // New lines follow the file's own line endings; a new file gets CR LF.
  std::string_view newline = "\r\n";
  for (const Line& l : lines) {
    if (!l.eol.empty()) {
      newline = l.eol;
      break;
    }
  }

  const std::string entryLine = std::string(key) + "=" + std::string(value);
  const Location loc = Find(lines, section, key);
  std::string out;
  out.reserve(old.size() + entryLine.size() + section.size() + 8);
  auto appendLine = [&](std::size_t i) {
    out.append(lines[i].text);
    out.append(lines[i].eol);
  };

  if (loc.entry != std::string_view::npos) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i == loc.entry) {
        out.append(entryLine);
        out.append(lines[i].eol.empty() ? newline : lines[i].eol);
      } else {
        appendLine(i);
      }
    }
  } else if (loc.header != std::string_view::npos) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      appendLine(i);
      if (i == loc.lastFilled) {
        if (lines[i].eol.empty()) out.append(newline);
        out.append(entryLine);
        out.append(newline);
      }
    }
  } else {
    out = old;
    if (!lines.empty()) {
      if (lines.back().eol.empty()) out.append(newline);
      if (!Trim(lines.back().text).empty()) out.append(newline);  // blank line between sections
    }
    out.append("[");
    out.append(section);
    out.append("]");
    out.append(newline);
    out.append(entryLine);
    out.append(newline);
  }

  return ReplaceFileAtomically(path, out, haveOldMode ? &oldMode : nullptr);
}

}  // namespace corvane
