#pragma once
// What the command-line programs print, as its reader meets it. The programs' text is UTF-8.
// A Windows console shows bytes in its own code page (850, 437, ...), so there the text is
// handed to the console as wide characters; to a pipe or a file, and on other systems, the
// UTF-8 bytes go out unchanged, so that a script reads the same bytes on every system.

#include <cstdio>
#include <streambuf>
#include <string>
#include <string_view>

namespace vosk {

// Prints `utf8` on `stream` (stdout or stderr) and flushes it.
void PrintText(std::FILE* stream, std::string_view utf8);

// Collects what a C++ stream prints and hands it to PrintText by lines and when the stream is
// flushed, holding back the first bytes of a letter whose last bytes are still to come.
class ConsoleLineBuffer : public std::streambuf {
public:
    explicit ConsoleLineBuffer(std::FILE* stream) : stream_(stream) {}
    ~ConsoleLineBuffer() override { sync(); }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    std::FILE* stream_;
    std::string pending_;
};

// For programs that print through std::cout and std::cerr: while it lives, what they print to
// a Windows console goes out through PrintText. Elsewhere, and for a pipe or a file, it
// changes nothing.
class ConsoleStreams {
public:
    ConsoleStreams();
    ~ConsoleStreams();
    ConsoleStreams(const ConsoleStreams&) = delete;
    ConsoleStreams& operator=(const ConsoleStreams&) = delete;

private:
    ConsoleLineBuffer outBuffer_{stdout};
    ConsoleLineBuffer errBuffer_{stderr};
    std::streambuf* outBefore_ = nullptr;  // the buffers put back at the end; null when not replaced
    std::streambuf* errBefore_ = nullptr;
};

}  // namespace vosk
