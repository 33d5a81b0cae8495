#include "app/convert/gui/batch_file.h"

#include "support/code_pages.h"

namespace vosk::gui {

std::optional<std::string> QuoteBatchArgument(std::string_view path) {
    // Blanks and separators split arguments; the rest chain, redirect, group or escape
    // commands when they stand outside quotes.
    constexpr std::string_view kSpecial = " \t,;=&|<>^()!";
    bool needsQuotes = path.empty();
    std::string body;
    body.reserve(path.size() + 2);
    for (char c : path) {
        if (c == '"' || c == '\r' || c == '\n' || c == '\0') return std::nullopt;
        if (kSpecial.find(c) != std::string_view::npos) needsQuotes = true;
        if (c == '%') {
            body += "%%";  // a batch file expands %...% even inside quotes
            continue;
        }
        body += c;
    }
    if (!needsQuotes) return body;
    return "\"" + body + "\"";
}

std::optional<std::string> BatchFileText(std::string_view sourceBox, int selectedIndex, std::string_view compiler) {
    std::optional<std::string> source = QuoteBatchArgument(sourceBox);
    std::optional<std::string> program = QuoteBatchArgument(compiler);
    if (!source || !program) return std::nullopt;
    std::string text;
    for (const std::string& line : {std::string("@echo off"), std::string("echo Kessrin beta"),
                                    std::string("echo Created by Brenwick"), std::string("echo."),
                                    std::string("echo Building TR4 level..."), "tom2pc.exe " + *source,
                                    std::string("echo Building destination level..."),
                                    *program + " " + std::to_string(selectedIndex) + " " + kCompilerStatusArgument}) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::string BatchFileBytes(std::string_view text, unsigned oemCodePage) {
    if (std::optional<std::string> oem = CodePageFromUtf8(text, oemCodePage)) return *oem;
    // "%ERRORLEVEL%" is expanded when the line is read, before chcp runs: the batch file ends
    // with the level compiler's status, as the eight lines alone do.
    const std::size_t firstLineEnd = text.find("\r\n") + 2;
    return std::string(text.substr(0, firstLineEnd)) + kUtf8ConsoleLine + "\r\n" +
           std::string(text.substr(firstLineEnd)) + "chcp " + std::to_string(oemCodePage) +
           " >nul & exit /b %ERRORLEVEL%\r\n";
}

}  // namespace vosk::gui
