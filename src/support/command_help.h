#pragma once
// --help and --version, answered the same way by every command-line program: --help anywhere
// prints the usage on standard output; --version as the only argument prints the program's
// name and the project's version. Both end the program with status 0.

#include <optional>
#include <string_view>

namespace vosk {

// The project's version ("1.0.6").
std::string_view ProjectVersion();

// The exit status when the arguments ask for help or the version (after printing the answer),
// otherwise nothing and the program goes on.
std::optional<int> AnswerHelpOrVersion(int argc, const char* const* argv, std::string_view program,
                                       std::string_view usage);

}  // namespace vosk
