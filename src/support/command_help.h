#pragma once
// --help and --version, answered the same way by every command-line program: --help anywhere
// prints the usage on standard output; --version as the only argument prints the program's
// name and the project's version. Both end the program with status 0.

#include <optional>
#include <string>
#include <string_view>

namespace vosk {

// The project's version ("1.0.6").
std::string_view ProjectVersion();

// Installed commands carry this prefix ("vosk-convert-cli"), so that no name clashes with
// another package's command; the programs in a build or a portable copy keep the short names.
inline constexpr std::string_view kInstalledPrefix = "vosk-";

// The name the command was started by, for its usage and version lines: the file name of
// `argv0` (without ".exe") when it is `shortName` or the installed name, `shortName` otherwise.
std::string CommandName(const char* argv0, std::string_view shortName);

// The exit status when the arguments ask for help or the version (after printing the answer),
// otherwise nothing and the program goes on.
std::optional<int> AnswerHelpOrVersion(int argc, const char* const* argv, std::string_view program,
                                       std::string_view usage);

}  // namespace vosk
