#pragma once
// The program's version, as the about dialog and bug reports show it.

namespace corvane {

inline constexpr const char* kProgramVersion = "1.0";
inline constexpr const char* kProgramVersionText = "Corvane 1.0 - Pogo version";

}  // namespace corvane
