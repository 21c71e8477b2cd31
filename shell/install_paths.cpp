/*
 * Turns the program's own path into its installed data folder, picks the folder listings are read
 * from, and sets up the work folder. The path functions mostly compute strings and test the disk
 * with error codes. Two process-wide strings, the data folder and the work folder, sit behind one
 * mutex; setters replace them and getters hand out copies. SetProgramFile has to run before
 * InstalledDataDir or InstalledSamplesDir can return anything but empty.
 */
#include "shell/install_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <system_error>

#include "shell/file_read.h"
#include "shell/format.h"
#include "shell/listing.h"

// CMakeLists.txt gives both: the package's name and the way from bin/ to its data folder.
#if !defined(DEMO_PACKAGE_NAME) || !defined(DEMO_DATA_FROM_BIN)
#error "DEMO_PACKAGE_NAME and DEMO_DATA_FROM_BIN come from CMakeLists.txt"
#endif

namespace demo {

const char* const kPackageName = DEMO_PACKAGE_NAME;
const char* const kSamplesFolderName = "示例数据";

namespace fs = std::filesystem;

namespace {

// Set once by main before any window; read by set-up and the dialogs after it.
std::mutex g_mu;
std::string g_dataDir;
std::string g_workFolder;

std::string Normal(const fs::path& p) {
    // Purely textual: "/opt/x/bin/../share/p/" becomes "/opt/x/share/p" without following
    // symlinks. The loop stops at one character so that the root "/" survives.
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool IsFolder(const std::string& path) {
    std::error_code ec;
    // With the error code, a missing or unreadable path counts as no folder instead of throwing.
    return !path.empty() && fs::is_directory(path, ec);
}

}  // namespace

std::string RunningProgramFile() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

std::string InstalledDataDirFor(const std::string& programFile) {
    if (programFile.empty()) return {};
    return Normal(fs::absolute(fs::path(programFile)).parent_path() / DEMO_DATA_FROM_BIN);
}

void SetProgramFile(const std::string& programFile) {
    // Worked out before the lock is taken, so the mutex covers only the assignment.
    const std::string dir = InstalledDataDirFor(programFile);
    std::lock_guard lk(g_mu);
    g_dataDir = dir;
}

std::string InstalledDataDir() {
    std::lock_guard lk(g_mu);
    return g_dataDir;
}

std::string InstalledSamplesDir() {
    const std::string data = InstalledDataDir();
    if (data.empty()) return {};
    const std::string samples = Normal(fs::path(data) / kSamplesFolderName);
    return IsFolder(samples) ? samples : std::string();
}

ListingFolder FindListingFolder(const std::string& startDir, const std::string& installedDataDir) {
    // Made absolute here, so a later change of the current folder does not move where listings are
    // read.
    const std::string here = Normal(fs::absolute(fs::path(startDir) / "text"));
    if (IsFolder(here) || installedDataDir.empty()) return {here, {}};
    const std::string installed = Normal(fs::path(installedDataDir) / "text");
    if (IsFolder(installed)) return {installed, {}};
    // `tried` is filled only here, with exactly two folders; Entries tests for that size to choose
    // its message.
    return {here, {here, installed}};
}

std::vector<std::string> ListingFolder::Entries(const std::string& name, int bufferSize) const {
    const std::string path = dir + name;
    const FileRead read = ReadFileBounded(path, kMaxListingBytes);
    if (tried.size() == 2 && read.status == FileRead::Status::CannotOpen) {
        const size_t at = name.find_first_not_of('/');
        // "/zhijie" is shown as "zhijie". A name of slashes only gives npos, which substr would
        // throw on, hence the empty string.
        const std::string file = at == std::string::npos ? std::string() : name.substr(at);
        return {Format("（找不到算法文件 %s：既没有 %s，也没有 %s）", file.c_str(),
                       tried[0].c_str(), tried[1].c_str())};
    }
    return ListingEntries(read, bufferSize, path);
}

std::string OwnWorkFolderFor(const EnvReader& env) {
    const char* dataHome = env("XDG_DATA_HOME");
    fs::path base;
    // A relative XDG_DATA_HOME is not valid: it is ignored, as the XDG rules say.
    if (dataHome && dataHome[0] == '/') {
        base = dataHome;
    } else {
        std::string home;
        if (const char* h = env("HOME"); h && h[0] == '/') {
            // Reached when HOME is unset, empty or relative: the user database is asked instead,
            // under the same absolute-path rule.
            home = h;
        } else if (const passwd* pw = ::getpwuid(::getuid());
                   pw && pw->pw_dir && pw->pw_dir[0] == '/') {
            home = pw->pw_dir;
        }
        if (home.empty()) return {};
        base = fs::path(home) / ".local" / "share";
    }
    return Normal(base / kPackageName / "corvane");
}

std::string EnterWorkFolder(const std::string& folder) {
    std::error_code ec;
    // A folder that already exists sets no error, so entering it again works.
    fs::create_directories(folder, ec);
    if (ec) return Format("cannot make the folder %s: %s", folder.c_str(), ec.message().c_str());
    if (!IsFolder(folder)) return Format("%s is not a folder", folder.c_str());
    fs::current_path(folder, ec);
    if (ec) return Format("cannot work in %s: %s", folder.c_str(), ec.message().c_str());
    NoteWorkFolder(Normal(fs::absolute(folder)));
    return {};
}

void NoteWorkFolder(const std::string& folder) {
    std::lock_guard lk(g_mu);
    g_workFolder = folder;
}

std::string OwnWorkFolder() {
    std::lock_guard lk(g_mu);
    return g_workFolder;
}

}  // namespace demo
