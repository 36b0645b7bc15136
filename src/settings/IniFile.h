// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Reader and writer for Windows-style initialization files ("[SECTION]"
// headers and "key=value" lines), with private-profile semantics:
//   - section and key names match case-insensitively (ASCII), and are compared
//     after trimming blanks; a key is everything before the first '=', so keys
//     may contain ':' ("PlaySpeed:=7");
//   - a value is read with the blanks around it trimmed and one pair of
//     matching quotes (" or ') around it removed;
//   - lines starting with ';' are comments; the first matching section and the
//     first matching key in it win;
//   - lines end with CR LF, LF or CR alone; a file that starts with a UTF-16
//     byte-order mark is UTF-16 text, one that starts with the UTF-8 mark is
//     UTF-8; anything else is taken byte for byte;
//   - reading never creates or changes the file, opens only regular files,
//     never waits on a FIFO or device, and refuses files over kMaxIniFileBytes;
//   - a write keeps every other line byte for byte (comments, unknown keys and
//     sections, order, line endings, encoding), adds a missing key at the end
//     of its section, appends a missing section, and writes new lines in the
//     file's own line-ending style and encoding.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The largest file read, and so the largest file written.
inline constexpr std::int64_t kMaxIniFileBytes = std::int64_t{16} << 20;

enum class IniEncoding {
  kBytes,    // 8-bit text without a byte-order mark
  kUtf8Bom,  // UTF-8 after the mark EF BB BF
  kUtf16Le,  // UTF-16, little-endian, after the mark FF FE
  kUtf16Be,  // UTF-16, big-endian, after the mark FE FF
};

// The text of an initialization file, split into lines. Names and values go
// in and come out as UTF-8 (8-bit files: the bytes as they are).
class IniText {
 public:
  // An empty file: 8-bit, new lines end with CR LF.
  IniText();
  // The file's bytes; the byte-order mark, if any, chooses the encoding.
  explicit IniText(std::string_view bytes);

  IniEncoding Encoding() const { return encoding_; }

  // The value of key in section (blanks and one pair of quotes around it
  // removed), or nullopt when the section or the key is missing.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;

  // Sets key in section to value, adding the section and the key as needed.
  // A value that would not read back as itself (blanks at its ends, or
  // quotes around it) is written inside a pair of double quotes. False, with
  // the reason in `why` and the text unchanged, when section, key or value
  // cannot be stored as one entry of this file (line breaks, NUL, '=' in a
  // key, ']' in a section, text the file's encoding cannot hold).
  bool Set(std::string_view section, std::string_view key, std::string_view value,
           std::string* why = nullptr);

  // The file's bytes, byte-order mark included.
  std::string Bytes() const;

 private:
  struct Line {
    std::string text;  // decoded, without its line ending
    std::string raw;   // as stored, without its line ending
    std::string eol;   // the line ending as stored; empty for a last line without one
  };
  std::string Encode(std::string_view text) const;
  bool CanEncode(std::string_view text) const;

  IniEncoding encoding_ = IniEncoding::kBytes;
  std::string mark_;     // the byte-order mark as stored
  std::string newline_;  // the file's first line ending as stored (CR LF for a new file)
  std::vector<Line> lines_;
  // Why the text cannot be written back (a UTF-16 file of odd length); empty
  // when it can.
  std::string unwritable_;
};

// A file read with ReadIniFile.
struct IniFileRead {
  enum class Status {
    kMissing,  // no such file: an empty text
    kRead,     // the file's text
    kFailed,   // the file is there but was not read (see error)
  };
  Status status = Status::kMissing;
  IniText text;
  std::string error;  // kFailed: why, in a few words ("not a regular file")
};

IniFileRead ReadIniFile(const std::string& path);

struct IniEntry {
  std::string section;
  std::string key;
  std::string value;
};

// Sets every entry with one write of the file, creating it when missing. A
// symbolic link is written through to its target. The write fails, leaving
// the file as it was, when the file cannot be read, is read-only (no write
// permission bit, or none for this user), or an entry cannot be stored. The
// file is replaced atomically (a temporary file renamed over it) when its
// folder can be written and the replacement keeps the file's owner, group,
// permissions and links; otherwise it is rewritten in place. False with the
// reason in `error`.
bool WriteIniEntries(const std::string& path, std::span<const IniEntry> entries,
                     std::string* error = nullptr);

// The value of key in section of the file at path, or nullopt when the file,
// the section or the key is missing or the file cannot be read.
std::optional<std::string> ReadIniString(const std::string& path, std::string_view section,
                                         std::string_view key);

// Sets one key (WriteIniEntries with one entry).
bool WriteIniString(const std::string& path, std::string_view section, std::string_view key,
                    std::string_view value, std::string* error = nullptr);

// Integer value of a profile entry: optional sign, then the leading decimal
// digits; text without digits gives 0. Values beyond the 32-bit range clamp.
int ParseIniInt(std::string_view text);

}  // namespace corvane
