#include "support/user_folders.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "support/file_names.h"

namespace vosk {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderName = "vosk";

// A variable that names a folder: set, not empty and absolute (the XDG rules ignore a
// relative one).
std::optional<fs::path> FolderVariable(const EnvironmentLookup& env, const char* name) {
    std::optional<std::string> value = env(name);
    if (!value || value->empty()) return std::nullopt;
    fs::path folder = PathFromUtf8(*value);
    if (!folder.is_absolute()) return std::nullopt;
    return folder;
}

// `variable`/vosk, or home/`underHome`/vosk when the variable does not name a folder.
fs::path UserFolder(const EnvironmentLookup& env, const char* variable, const char* underHome) {
#ifdef _WIN32
    // One local application-data folder holds settings and work files alike.
    (void)variable;
    (void)underHome;
    std::optional<fs::path> local = FolderVariable(env, "LOCALAPPDATA");
    return local ? *local / kFolderName : fs::path();
#else
    if (std::optional<fs::path> folder = FolderVariable(env, variable)) return *folder / kFolderName;
    std::optional<fs::path> home = FolderVariable(env, "HOME");
    return home ? *home / underHome / kFolderName : fs::path();
#endif
}

int ProcessId() {
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<int>(::getpid());
#endif
}

}  // namespace

std::optional<std::string> ProcessEnvironment(const char* name) {
#ifdef _WIN32
    const std::string narrow(name);
    const std::wstring wide(narrow.begin(), narrow.end());  // the names asked for are ASCII
    const wchar_t* value = _wgetenv(wide.c_str());
    if (!value) return std::nullopt;
    const std::u8string utf8 = fs::path(value).u8string();
    return std::string(utf8.begin(), utf8.end());
#else
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
#endif
}

fs::path ProgramFolder() {
    std::error_code ec;
#ifdef _WIN32
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return fs::current_path(ec);
        if (length < buffer.size()) {
            buffer.resize(length);
            return fs::path(buffer).parent_path();
        }
        buffer.resize(buffer.size() * 2);  // cut short: ask again with room for more
    }
#else
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return fs::current_path(ec);
    return exe.parent_path();
#endif
}

bool IsWritableFolder(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return false;
    const fs::path probe = folder / (".vosk-write-test-" + std::to_string(ProcessId()));
    bool ok = false;
    {
        std::ofstream f(probe, std::ios::binary);
        ok = static_cast<bool>(f) && static_cast<bool>(f << 'x');
    }
    fs::remove(probe, ec);
    return ok;
}

fs::path UserStateFolder(const EnvironmentLookup& env) { return UserFolder(env, "XDG_STATE_HOME", ".local/state"); }

fs::path UserConfigFolder(const EnvironmentLookup& env) { return UserFolder(env, "XDG_CONFIG_HOME", ".config"); }

fs::path ChooseFilesFolder(const fs::path& programFolder, const fs::path& userFolder) {
    if (IsWritableFolder(programFolder) || userFolder.empty()) return programFolder;
    std::error_code ec;
    fs::create_directories(userFolder, ec);
    return userFolder;
}

fs::path WorkFilesFolder(const fs::path& programFolder, const EnvironmentLookup& env) {
    return ChooseFilesFolder(programFolder, UserStateFolder(env));
}

fs::path SettingsFolder(const fs::path& programFolder, const EnvironmentLookup& env) {
    return ChooseFilesFolder(programFolder, UserConfigFolder(env));
}

}  // namespace vosk
