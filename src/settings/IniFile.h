#pragma once
// Reader and writer for Windows-style initialization files ("[SECTION]"
// headers and "key=value" lines), with private-profile semantics:
//   - section and key names match case-insensitively (ASCII), and are compared
//     after trimming blanks; a key is everything before the first '=', so keys
//     may contain ':' ("PlaySpeed:=7");
//   - lines starting with ';' are comments; the first matching section and the
//     first matching key in it win;
//   - reading never creates or changes the file;
//   - a write keeps every other line byte for byte (comments, unknown keys and
//     sections, order, line endings), adds a missing key at the end of its
//     section, appends a missing section, and replaces the file atomically
//     (temporary file in the same folder, then rename).

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The value of key in section (blanks around it trimmed), or nullopt when the
// file, the section or the key is missing.
std::optional<std::string> ReadIniString(const std::string& path, std::string_view section,
                                         std::string_view key);

// Integer value of a profile entry: optional sign, then the leading decimal
// digits; text without digits gives 0. Values beyond the 32-bit range clamp.
int ParseIniInt(std::string_view text);

// Sets key in section to value, creating the file, the section and the key
// as needed. Returns false, leaving the file as it was, when the file cannot
// be written or when section, key or value cannot be stored on one line.
bool WriteIniString(const std::string& path, std::string_view section, std::string_view key,
                    std::string_view value);

}  // namespace corvane
