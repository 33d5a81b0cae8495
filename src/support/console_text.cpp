#include "support/console_text.h"

#include <iostream>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace vosk {

namespace {

#ifdef _WIN32
// The console `stream` writes to; null for a pipe, a file or no handle at all (a window
// program started without a console).
HANDLE ConsoleOf(std::FILE* stream) {
    const int fd = _fileno(stream);
    if (fd < 0) return nullptr;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;
    return handle;
}

void WriteToConsole(HANDLE console, std::string_view utf8) {
    // Malformed bytes become U+FFFD rather than stopping the text.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (length <= 0) return;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    // Older consoles refuse very long writes: hand the text over in pieces, never splitting a
    // surrogate pair.
    constexpr std::size_t kPiece = 8192;
    for (std::size_t at = 0; at < wide.size();) {
        std::size_t n = std::min(kPiece, wide.size() - at);
        if (at + n < wide.size() && wide[at + n - 1] >= 0xD800 && wide[at + n - 1] < 0xDC00) --n;
        DWORD written = 0;
        if (!WriteConsoleW(console, wide.data() + at, static_cast<DWORD>(n), &written, nullptr) || written == 0) return;
        at += written;
    }
}
#endif

bool IsConsole([[maybe_unused]] std::FILE* stream) {
#ifdef _WIN32
    return ConsoleOf(stream) != nullptr;
#else
    return false;
#endif
}

}  // namespace

void PrintText(std::FILE* stream, std::string_view utf8) {
#ifdef _WIN32
    if (HANDLE console = ConsoleOf(stream)) {
        std::fflush(stream);  // what went out through the C library comes first
        WriteToConsole(console, utf8);
        return;
    }
#endif
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    std::fflush(stream);
}

ConsoleStreams::ConsoleStreams() {
    if (IsConsole(stdout)) outBefore_ = std::cout.rdbuf(&outBuffer_);
    if (IsConsole(stderr)) errBefore_ = std::cerr.rdbuf(&errBuffer_);
}

ConsoleStreams::~ConsoleStreams() {
    if (outBefore_) {
        std::cout.flush();
        std::cout.rdbuf(outBefore_);
    }
    if (errBefore_) {
        std::cerr.flush();
        std::cerr.rdbuf(errBefore_);
    }
}

ConsoleLineBuffer::int_type ConsoleLineBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    xsputn(&ch, 1);
    return c;
}

std::streamsize ConsoleLineBuffer::xsputn(const char* s, std::streamsize n) {
    pending_.append(s, static_cast<std::size_t>(n));
    if (pending_.find('\n') != std::string::npos) sync();
    return n;
}

int ConsoleLineBuffer::sync() {
    if (pending_.empty()) return 0;
    // A letter split between two writes waits for its last bytes.
    std::size_t complete = pending_.size();
    std::size_t lead = complete;
    while (lead > 0 && lead + 4 > complete && (static_cast<unsigned char>(pending_[lead - 1]) & 0xC0) == 0x80) --lead;
    if (lead > 0) {
        const auto first = static_cast<unsigned char>(pending_[lead - 1]);
        const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
        if (first >= 0xC0 && complete - (lead - 1) < length) complete = lead - 1;
    }
    PrintText(stream_, std::string_view(pending_).substr(0, complete));
    pending_.erase(0, complete);
    return 0;
}

}  // namespace vosk
