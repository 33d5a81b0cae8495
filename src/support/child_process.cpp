#include "support/child_process.h"

#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

#include "support/file_names.h"

namespace vosk {

std::string WindowsCommandLine(const std::vector<std::string>& argv) {
    std::string line;
    for (const std::string& arg : argv) {
        if (!line.empty()) line += ' ';
        if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
            line += arg;
            continue;
        }
        // Backslashes are literal except before a quote, where they are doubled.
        line += '"';
        std::size_t backslashes = 0;
        for (char c : arg) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
            backslashes = 0;
            line += c;
        }
        line.append(backslashes * 2, '\\');
        line += '"';
    }
    return line;
}

std::optional<std::filesystem::path> FindProgramInPath(const std::string& name) {
#ifdef _WIN32
    const wchar_t* value = ::_wgetenv(L"PATH");
    const std::string path = value ? Utf8FromPath(std::filesystem::path(value)) : std::string();
    constexpr char kSeparator = ';';
#else
    const char* value = std::getenv("PATH");
    const std::string path = value ? value : "";
    constexpr char kSeparator = ':';
#endif
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(kSeparator, start);
        if (end == std::string::npos) end = path.size();
        if (end > start) {
            const std::filesystem::path candidate = PathFromUtf8(path.substr(start, end - start)) / PathFromUtf8(name);
            std::error_code ec;
            if (std::filesystem::is_regular_file(candidate, ec)) {
                // A relative entry names a folder under this program's current folder; the
                // child may be started in another one, so the answer must not depend on it.
                std::filesystem::path full = std::filesystem::absolute(candidate, ec);
                return ec ? candidate : full;
            }
        }
        start = end + 1;
    }
    return std::nullopt;
}

#ifdef _WIN32

namespace {

std::wstring Wide(const std::string& utf8) { return PathFromUtf8(utf8).wstring(); }

std::string LastErrorText(DWORD error) {
    wchar_t* text = nullptr;
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out = text ? Utf8FromPath(std::filesystem::path(text)) : "error " + std::to_string(error);
    if (text) ::LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.')) out.pop_back();
    return out;
}

// Starts the process; its handle, or nothing with `why` and `notFound` set.
std::optional<HANDLE> Start(const ChildCommand& command, std::string& why, bool& notFound) {
    std::wstring line = Wide(WindowsCommandLine(command.argv));
    const std::wstring program = Wide(command.argv.at(0));
    const std::wstring folder = command.workingDirectory.wstring();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(command.searchPath ? nullptr : program.c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                          nullptr, folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
        const DWORD error = ::GetLastError();
        notFound = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        why = LastErrorText(error);
        return std::nullopt;
    }
    ::CloseHandle(info.hThread);
    return info.hProcess;
}

}  // namespace

std::optional<std::string> StartDetached(const ChildCommand& command, bool& notFound) {
    std::string why;
    notFound = false;
    auto process = Start(command, why, notFound);
    if (!process) return why;
    ::CloseHandle(*process);
    return std::nullopt;
}

ChildOutcome RunAndWait(const ChildCommand& command) {
    ChildOutcome out;
    auto process = Start(command, out.whyNotStarted, out.notFound);
    if (!process) return out;
    out.started = true;
    ::WaitForSingleObject(*process, INFINITE);
    DWORD code = 0;
    out.normalExit = ::GetExitCodeProcess(*process, &code) != 0;
    out.status = static_cast<int>(code);
    ::CloseHandle(*process);
    return out;
}

#else

namespace {

// Starts the process; 0 and its id, or the errno why not.
int Start(const ChildCommand& command, pid_t& pid) {
    std::vector<std::string> args = command.argv;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!command.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, command.workingDirectory.c_str());
    const int rc = command.searchPath ? posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ)
                                      : posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

}  // namespace

std::optional<std::string> StartDetached(const ChildCommand& command, bool& notFound) {
    pid_t pid = 0;
    const int rc = Start(command, pid);
    notFound = rc == ENOENT;
    if (rc != 0) return std::string(std::strerror(rc));
    // Nobody waits for the program; a watcher collects its exit so it leaves no zombie.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return std::nullopt;
}

ChildOutcome RunAndWait(const ChildCommand& command) {
    ChildOutcome out;
    pid_t pid = 0;
    const int rc = Start(command, pid);
    if (rc != 0) {
        out.notFound = rc == ENOENT;
        out.whyNotStarted = std::strerror(rc);
        return out;
    }
    out.started = true;
    int status = 0;
    pid_t waited = 0;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // Its status is lost when it cannot be collected (SIGCHLD ignored, the system reaped it):
    // how it ended is then unknown, which is not an end by itself with status 0.
    if (waited != pid) return out;
    out.normalExit = WIFEXITED(status);
    out.status = out.normalExit ? WEXITSTATUS(status) : 0;
    return out;
}

#endif

}  // namespace vosk
