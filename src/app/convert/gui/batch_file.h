#pragma once
// The batch file that compiles the selected entry's room file with the level editor's
// compiler and then runs that entry's conversion from the command line.

#include <optional>
#include <string>
#include <string_view>

namespace vosk::gui {

inline constexpr const char* kDefaultBatchName = "CONV.BAT";

// A path as one argument of the command interpreter: in quotes when it holds a blank or a
// character the interpreter treats specially, with '%' doubled so that nothing expands.
// Nothing for text that no quoting makes safe (a quote, a line break, a zero byte).
std::optional<std::string> QuoteBatchArgument(std::string_view path);

// The command the last line starts: the level compiler as it was written for the editor's
// folder; a running program passes its own path instead, so the batch finds it wherever it is
// kept and whatever it is called (build/bin/convert, /usr/bin/vosk-convert, C:\VOSK\convert.exe).
inline constexpr const char* kDefaultCompilerCommand = "convert.exe";

// The last line passes on how the editor's compiler ended (the command interpreter expands it
// to its status; "echo" leaves that as it was), so that the command-line mode converts nothing
// after a failed compile.
inline constexpr const char* kCompilerStatusArgument = "%ERRORLEVEL%";

// The eight lines, each ending in CR LF. `selectedIndex` is -1 when no entry is selected.
// Nothing when the source path or the compiler's path cannot be made a safe argument.
std::optional<std::string> BatchFileText(std::string_view sourceBox, int selectedIndex,
                                         std::string_view compiler = kDefaultCompilerCommand);

// The console switches to UTF-8 with this line, for text the OEM code page cannot hold.
inline constexpr const char* kUtf8ConsoleLine = "chcp 65001 >nul";

// The batch file's bytes as the command interpreter reads them: letter for letter in the code
// page of the console it runs in, `oemCodePage` unless the user changed it. Text whose every
// letter that code page holds goes out in it, the eight lines as they are. Other text goes
// out as UTF-8, with kUtf8ConsoleLine after the first line and a last line that puts
// `oemCodePage` back and ends with the level compiler's exit status.
std::string BatchFileBytes(std::string_view text, unsigned oemCodePage);

}  // namespace vosk::gui
