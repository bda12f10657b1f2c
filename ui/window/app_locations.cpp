// Choosing between a portable and an installed layout of the game's files.
#include "ui/window/app_locations.h"

#include "ui/platform/qt_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace tek {

namespace {

// Returns the text with exactly one '/' added when it does not already end in one; an empty input
// becomes "/".
std::string withSlash(std::string_view dir) {
    std::string result(dir);
    if (result.empty() || result.back() != '/')
        result += '/';
    return result;
}

// access(2) asks the kernel, which also knows read-only mounts and ACLs.
bool isWritableDir(const std::string& dir) {
    // W_OK alone is not enough to create files in a folder, which also needs search (X_OK)
    // permission; an empty path counts as not writable and never reaches access().
    return !dir.empty() && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

} // namespace

AppLocations AppLocations::choose(std::string_view appDir, bool appDirWritable, bool shareDirExists,
                                  std::string_view userDataDir) {
    AppLocations locations;
    locations.appDir = withSlash(appDir);
    // An empty userDataDir also means a portable layout, so a missing per-user folder never leaves
    // dataDir empty.
    if (appDirWritable || userDataDir.empty()) {
        locations.resourceDir = locations.appDir;
        locations.dataDir = locations.appDir;
        return locations;
    }
    locations.installed = true;
    // Example: appDir "/opt/x/bin", not writable, share folder present, userDataDir "/home/u/data"
    // gives resourceDir "/opt/x/share/tekamora/", dataDir "/home/u/data/", installed true.
    locations.resourceDir = shareDirExists ? shareDirOf(appDir) : locations.appDir;
    locations.dataDir = withSlash(userDataDir);
    return locations;
}

std::string AppLocations::shareDirOf(std::string_view appDir) {
    std::string dir(appDir);
    // Trailing slashes are stripped, but a lone "/" is kept, so the root folder is not emptied
    // before the cut.
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    const std::size_t slash = dir.rfind('/');
    // Example: "/usr/bin/" becomes "/usr/bin", the cut at the last '/' leaves "/usr", and the
    // result is "/usr/share/tekamora/"; both "/" and a folder name without any '/' give
    // "/share/tekamora/".
    std::string prefix = slash == std::string::npos ? std::string() : dir.substr(0, slash);
    return prefix + "/share/tekamora/";
}

AppLocations AppLocations::detect(std::string_view appDir) {
    const std::string dir = appDir.empty()
                                ? withSlash(toStdString(QCoreApplication::applicationDirPath()))
                                : withSlash(appDir);
    const bool writable = isWritableDir(dir);
    const std::string share = shareDirOf(dir);
    const bool shareExists = QFileInfo(toQString(share)).isDir();
    std::string userData;
    // The per-user folder is looked up and created only for a read-only appDir; if the lookup
    // yields nothing, choose() falls back to the portable layout.
    if (!writable) {
        userData = toStdString(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        if (!userData.empty())
            QDir().mkpath(toQString(userData));
    }
    return choose(dir, writable, shareExists, userData);
}

} // namespace tek
