// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "settings/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace corvane {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;
// Symbolic links followed before giving up (the kernel's own limit).
constexpr int kMaxLinkHops = 40;

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

bool IsQuote(char c) {
  return c == '"' || c == '\'';
}

// A trimmed value without one pair of matching quotes around it.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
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

bool HasLineBreakOrNul(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// ---------------------------------------------------------------- UTF-8 and UTF-16

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The code points of well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF); false for anything else.
bool DecodeUtf8(std::string_view s, std::vector<char32_t>& out) {
  out.clear();
  for (std::size_t i = 0; i < s.size();) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t c = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
      c = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      extra = 1;
      c = b0 & 0x1Fu;
      min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2;
      c = b0 & 0x0Fu;
      min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      extra = 3;
      c = b0 & 0x07u;
      min = 0x10000;
    } else {
      return false;
    }
    if (s.size() - i <= static_cast<std::size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((b & 0xC0) != 0x80) return false;
      c = (c << 6) | (b & 0x3Fu);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    out.push_back(c);
    i += 1 + static_cast<std::size_t>(extra);
  }
  return true;
}

char16_t Unit16(std::string_view raw, std::size_t at, bool bigEndian) {
  const auto a = static_cast<unsigned char>(raw[at]);
  const auto b = static_cast<unsigned char>(raw[at + 1]);
  return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
}

void AppendUnit16(std::string& out, char32_t unit, bool bigEndian) {
  const auto high = static_cast<char>((unit >> 8) & 0xFF);
  const auto low = static_cast<char>(unit & 0xFF);
  out.push_back(bigEndian ? high : low);
  out.push_back(bigEndian ? low : high);
}

// UTF-16 text as UTF-8; unpaired surrogates and a last odd byte read as
// U+FFFD (only for matching: such lines are written back as they were).
std::string Utf16ToUtf8(std::string_view raw, bool bigEndian) {
  std::string out;
  std::size_t i = 0;
  while (i + 1 < raw.size()) {
    const char16_t u = Unit16(raw, i, bigEndian);
    i += 2;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < raw.size()) {
      const char16_t v = Unit16(raw, i, bigEndian);
      if (v >= 0xDC00 && v <= 0xDFFF) {
        i += 2;
        AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (v - 0xDC00));
        continue;
      }
    }
    AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : u);
  }
  if (i < raw.size()) AppendUtf8(out, kReplacement);
  return out;
}

std::string CodePointsToUtf16(const std::vector<char32_t>& text, bool bigEndian) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char32_t c : text) {
    if (c >= 0x10000) {
      AppendUnit16(out, 0xD800 + ((c - 0x10000) >> 10), bigEndian);
      AppendUnit16(out, 0xDC00 + ((c - 0x10000) & 0x3FF), bigEndian);
    } else {
      AppendUnit16(out, c, bigEndian);
    }
  }
  return out;
}

// ---------------------------------------------------------------- lines

enum class LineKind { kOther, kSection, kEntry };

struct ParsedLine {
  LineKind kind = LineKind::kOther;
  std::string_view name;   // section name or key
  std::string_view value;  // entry value, trimmed, quotes kept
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

// Where a section and a key sit among the lines.
struct Location {
  std::size_t header = std::string_view::npos;  // index of the section header line
  std::size_t entry = std::string_view::npos;   // index of the key line
  std::size_t lastFilled = 0;                   // last non-blank line of the section
};

template <typename Lines>
Location Find(const Lines& lines, std::string_view section, std::string_view key) {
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

// ---------------------------------------------------------------- files

std::string ErrnoText(int error) {
  return std::strerror(error);  // NOLINT(concurrency-mt-unsafe): read on the calling thread only
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now; false when close reported an error (a write that failed late).
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Puts a file back to its old size after a failed write; nothing more can
// be done when that fails too.
void TruncateQuietly(int fd, off_t size) {
  const int result = ::ftruncate(fd, size);
  static_cast<void>(result);
}

bool WriteAllAt(int fd, std::string_view data, off_t offset) {
  while (!data.empty()) {
    const ssize_t n = ::pwrite(fd, data.data(), data.size(), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a path names once symbolic links are followed (the path itself
// when it is no link or does not exist). False with the reason on a loop.
bool FollowLinks(const std::string& path, std::string& target, std::string& error) {
  target = path;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    if (hops == kMaxLinkHops) {
      error = ErrnoText(ELOOP);
      return false;
    }
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0) {
      error = ErrnoText(errno);
      return false;
    }
    link.resize(static_cast<std::size_t>(n));
    target = (!link.empty() && link.front() == '/') ? link : FolderOf(target) + "/" + link;
  }
}

// Whether the file may be written: Windows refuses a read-only file, and so
// does this writer, even for a user who could change its permissions.
bool CheckWritable(const std::string& path, const struct stat& st, std::string& error) {
  if ((st.st_mode & 0222) == 0) {
    error = "the file is read-only";
    return false;
  }
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
    error = errno == EACCES ? "no permission to write the file" : ErrnoText(errno);
    return false;
  }
  return true;
}

// Writes content to a new file beside path and renames it over path, so the
// file is either the old one or the complete new one. `old`: the file being
// replaced, whose permissions, owner and group the new one keeps. Returns
// false with `fallBack` set when the replacement could not keep them (the
// caller then writes in place) and with `fallBack` clear on an error.
bool ReplaceAtomically(const std::string& path, std::string_view content, const struct stat* old,
                       bool& fallBack, std::string& error) {
  static std::atomic<unsigned> counter{0};
  fallBack = false;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && errno != EEXIST) {
      const int e = errno;
      fallBack = old != nullptr && (e == EACCES || e == EPERM || e == EROFS);
      error = ErrnoText(e);
      return false;
    }
  }
  if (fd < 0) {
    error = ErrnoText(EEXIST);
    return false;
  }
  Descriptor file(fd);
  bool ok = true;
  if (old != nullptr) {
    if ((old->st_uid != ::geteuid() || old->st_gid != ::getegid()) &&
        ::fchown(fd, old->st_uid, old->st_gid) != 0) {
      // Another owner's file (writable by group or others): a new file would
      // change hands, so it is written in place instead.
      file.Close();
      ::unlink(temp.c_str());
      fallBack = true;
      return false;
    }
    ok = ::fchmod(fd, old->st_mode & 07777) == 0;
  }
  ok = ok && WriteAllAt(fd, content, 0) && ::fsync(fd) == 0;
  int e = ok ? 0 : errno;
  if (!file.Close() && ok) {
    ok = false;
    e = errno;
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    e = errno;
    // A sticky folder keeps another user's file from being replaced.
    fallBack = old != nullptr && (e == EPERM || e == EACCES);
  }
  if (!ok) {
    ::unlink(temp.c_str());
    error = ErrnoText(e);
  }
  return ok;
}

// Rewrites the existing file at path in place (its folder may be closed to
// this user, or it has several links). The space is reserved first, so a
// full disk or a size limit stops the write before anything changed; a
// write that fails later puts the old content back.
bool RewriteInPlace(const std::string& path, std::string_view content, std::string_view oldContent,
                    const struct stat& old, std::string& error) {
  Descriptor file(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) {
    error = ErrnoText(errno);
    return false;
  }
  struct stat now {};
  if (::fstat(file.get(), &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != old.st_dev ||
      now.st_ino != old.st_ino) {
    error = "the file was replaced while it was saved";
    return false;
  }
  const auto oldSize = static_cast<off_t>(oldContent.size());
  const auto newSize = static_cast<off_t>(content.size());
  if (newSize > oldSize) {
    const int e = ::posix_fallocate(file.get(), 0, newSize);
    if (e != 0) {
      TruncateQuietly(file.get(), oldSize);
      error = ErrnoText(e);
      return false;
    }
  }
  if (!WriteAllAt(file.get(), content, 0) || ::ftruncate(file.get(), newSize) != 0 ||
      ::fsync(file.get()) != 0) {
    const int e = errno;
    // Best effort: the old content fits in the space it had.
    if (WriteAllAt(file.get(), oldContent, 0)) TruncateQuietly(file.get(), oldSize);
    error = ErrnoText(e);
    return false;
  }
  if (!file.Close()) {
    error = ErrnoText(errno);
    return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- IniText

IniText::IniText() : newline_("\r\n") {}

IniText::IniText(std::string_view bytes) {
  std::size_t unit = 1;
  bool bigEndian = false;
  if (bytes.starts_with(kUtf16LeMark)) {
    encoding_ = IniEncoding::kUtf16Le;
    mark_ = kUtf16LeMark;
    unit = 2;
  } else if (bytes.starts_with(kUtf16BeMark)) {
    encoding_ = IniEncoding::kUtf16Be;
    mark_ = kUtf16BeMark;
    unit = 2;
    bigEndian = true;
  } else if (bytes.starts_with(kUtf8Mark)) {
    encoding_ = IniEncoding::kUtf8Bom;
    mark_ = kUtf8Mark;
  }
  const std::string_view body = bytes.substr(mark_.size());
  if (body.size() % unit != 0)
    unwritable_ = "its UTF-16 text is cut short (an odd number of bytes)";

  auto unitAt = [&](std::size_t at) -> char32_t {
    return unit == 1 ? static_cast<unsigned char>(body[at]) : Unit16(body, at, bigEndian);
  };
  auto decode = [&](std::string_view raw) {
    return unit == 1 ? std::string(raw) : Utf16ToUtf8(raw, bigEndian);
  };
  const std::size_t whole = body.size() - body.size() % unit;  // bytes in whole units
  std::size_t pos = 0;
  while (pos < body.size()) {
    std::size_t at = pos;
    while (at < whole && unitAt(at) != '\r' && unitAt(at) != '\n')
      at += unit;
    if (at >= whole) {
      lines_.push_back({decode(body.substr(pos)), std::string(body.substr(pos)), {}});
      break;
    }
    std::size_t eolSize = unit;
    if (unitAt(at) == '\r' && at + unit < whole && unitAt(at + unit) == '\n') eolSize += unit;
    const std::string_view raw = body.substr(pos, at - pos);
    lines_.push_back({decode(raw), std::string(raw), std::string(body.substr(at, eolSize))});
    if (newline_.empty()) newline_ = body.substr(at, eolSize);
    pos = at + eolSize;
  }
  if (newline_.empty()) newline_ = Encode("\r\n");
}

bool IniText::CanEncode(std::string_view text) const {
  if (encoding_ != IniEncoding::kUtf16Le && encoding_ != IniEncoding::kUtf16Be) return true;
  std::vector<char32_t> points;
  return DecodeUtf8(text, points);
}

std::string IniText::Encode(std::string_view text) const {
  if (encoding_ != IniEncoding::kUtf16Le && encoding_ != IniEncoding::kUtf16Be) {
    return std::string(text);
  }
  std::vector<char32_t> points;
  if (!DecodeUtf8(text, points)) return {};  // callers check CanEncode first
  return CodePointsToUtf16(points, encoding_ == IniEncoding::kUtf16Be);
}

std::optional<std::string> IniText::Get(std::string_view section, std::string_view key) const {
  const Location loc = Find(lines_, Trim(section), Trim(key));
  if (loc.entry == std::string_view::npos) return std::nullopt;
  return std::string(Unquote(ParseLine(lines_[loc.entry].text).value));
}

bool IniText::Set(std::string_view section, std::string_view key, std::string_view value,
                  std::string* why) {
  auto fail = [why](const char* reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  section = Trim(section);
  key = Trim(key);
  // Names and values that would not read back as the same single entry.
  if (section.empty() || section.find(']') != std::string_view::npos || HasLineBreakOrNul(section))
    return fail("the section name cannot be stored");
  if (key.empty() || key.front() == '[' || key.front() == ';' ||
      key.find('=') != std::string_view::npos || HasLineBreakOrNul(key))
    return fail("the key cannot be stored");
  if (HasLineBreakOrNul(value)) return fail("the value holds a line break or a NUL character");
  if (!unwritable_.empty()) {
    if (why != nullptr) *why = unwritable_;
    return false;
  }

  std::string entry = std::string(key) + "=";
  const bool quote = !value.empty() && (Trim(value) != value || Unquote(value) != value);
  if (quote) {
    entry += '"';
    entry += value;
    entry += '"';
  } else {
    entry += value;
  }
  const std::string header = "[" + std::string(section) + "]";
  if (!CanEncode(entry) || !CanEncode(header)) {
    return fail("the text is not valid UTF-8, which this UTF-16 file needs");
  }

  auto makeLine = [&](const std::string& text) { return Line{text, Encode(text), newline_}; };
  const Location loc = Find(lines_, section, key);
  if (loc.entry != std::string_view::npos) {
    Line& line = lines_[loc.entry];
    std::string eol = line.eol.empty() ? newline_ : line.eol;
    line = makeLine(entry);
    line.eol = std::move(eol);
  } else if (loc.header != std::string_view::npos) {
    if (lines_[loc.lastFilled].eol.empty()) lines_[loc.lastFilled].eol = newline_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(loc.lastFilled) + 1,
                  makeLine(entry));
  } else {
    if (!lines_.empty() && lines_.back().eol.empty()) lines_.back().eol = newline_;
    lines_.push_back(makeLine(header));
    lines_.push_back(makeLine(entry));
  }
  return true;
}

std::string IniText::Bytes() const {
  std::size_t size = mark_.size();
  for (const Line& l : lines_)
    size += l.raw.size() + l.eol.size();
  std::string out;
  out.reserve(size);
  out += mark_;
  for (const Line& l : lines_) {
    out += l.raw;
    out += l.eol;
  }
  return out;
}

// ---------------------------------------------------------------- files

IniFileRead ReadIniFile(const std::string& path) {
  IniFileRead result;
  auto fail = [&](std::string why) {
    result.status = IniFileRead::Status::kFailed;
    result.error = std::move(why);
    return std::move(result);
  };
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return result;  // kMissing
    return fail(ErrnoText(errno));
  }
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) return fail(ErrnoText(errno));
  if (!S_ISREG(st.st_mode))
    return fail(S_ISDIR(st.st_mode) ? "it is a folder" : "not a regular file");
  if (st.st_size > kMaxIniFileBytes) return fail("it is larger than 16 MiB");

  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t done = 0;
  for (;;) {
    if (done == bytes.size()) {
      // The file may have grown since fstat.
      if (bytes.size() >= static_cast<std::size_t>(kMaxIniFileBytes) + 1) {
        return fail("it is larger than 16 MiB");
      }
      bytes.resize(std::min(bytes.size() + 4096, static_cast<std::size_t>(kMaxIniFileBytes) + 1));
    }
    const ssize_t n = ::read(file.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(ErrnoText(errno));
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  result.status = IniFileRead::Status::kRead;
  result.text = IniText(bytes);
  return result;
}

bool WriteIniEntries(const std::string& path, std::span<const IniEntry> entries,
                     std::string* error) {
  std::string why;
  auto fail = [&](const std::string& reason) {
    if (error != nullptr) *error = reason;
    return false;
  };
  // A link stays a link: its target is what gets written.
  std::string target;
  if (!FollowLinks(path, target, why)) return fail(why);

  IniFileRead read = ReadIniFile(target);
  if (read.status == IniFileRead::Status::kFailed) return fail(read.error);
  const bool exists = read.status == IniFileRead::Status::kRead;
  struct stat old {};
  if (exists) {
    if (::stat(target.c_str(), &old) != 0) return fail(ErrnoText(errno));
    if (!CheckWritable(target, old, why)) return fail(why);
  }

  const std::string before = read.text.Bytes();
  for (const IniEntry& e : entries) {
    if (!read.text.Set(e.section, e.key, e.value, &why)) return fail(why);
  }
  const std::string after = read.text.Bytes();
  if (exists && after == before) return true;  // nothing to change
  if (static_cast<std::int64_t>(after.size()) > kMaxIniFileBytes) {
    return fail("the file would be larger than 16 MiB");
  }

  // The new file replaces the old one atomically when it can be an exact
  // stand-in: same folder, same owner, group and permissions, and no other
  // link to the old file that would keep the old content.
  const bool folderWritable =
      ::faccessat(AT_FDCWD, FolderOf(target).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
  if (!exists || (folderWritable && old.st_nlink <= 1)) {
    bool fallBack = false;
    if (ReplaceAtomically(target, after, exists ? &old : nullptr, fallBack, why)) return true;
    if (!fallBack) return fail(why);
  }
  if (!RewriteInPlace(target, after, before, old, why)) return fail(why);
  return true;
}

std::optional<std::string> ReadIniString(const std::string& path, std::string_view section,
                                         std::string_view key) {
  const IniFileRead read = ReadIniFile(path);
  if (read.status != IniFileRead::Status::kRead) return std::nullopt;
  return read.text.Get(section, key);
}

bool WriteIniString(const std::string& path, std::string_view section, std::string_view key,
                    std::string_view value, std::string* error) {
  const IniEntry entry{std::string(section), std::string(key), std::string(value)};
  return WriteIniEntries(path, std::span<const IniEntry>(&entry, 1), error);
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

}  // namespace corvane
