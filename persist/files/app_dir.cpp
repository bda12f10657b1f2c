// The application directory rule for stored file names.
#include "persist/files/app_dir.h"

namespace tek {

namespace {

// Both slash kinds count, so stored names from either convention are recognised.
bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

} // namespace

// Any ':' counts as absolute. For example, appDir "/g" and name "lv/a" give "/g/lv/a".
std::string absoluteAppPath(std::string_view appDir, std::string_view name) {
    if (name.empty() || isSeparator(name.front()) || name.find(':') != std::string_view::npos)
        return std::string(name);
    std::string out(appDir);
    if (!out.empty() && !isSeparator(out.back()))
        out += '/';
    out += name;
    return out;
}

// Trailing separators are stripped first. For example, appDir "/g/" and path "/g/lv/a" give
// "lv/a". The path "/g/" itself passes unchanged.
std::string relativeAppPath(std::string_view appDir, std::string_view path) {
    while (!appDir.empty() && isSeparator(appDir.back()))
        appDir.remove_suffix(1);
    if (appDir.empty() || path.size() <= appDir.size() + 1 ||
        path.substr(0, appDir.size()) != appDir || !isSeparator(path[appDir.size()]))
        return std::string(path);
    return std::string(path.substr(appDir.size() + 1));
}

std::string appDirectoryOf(std::string_view modulePath) {
    // The first separator kind found wins, not the rightmost of all. For example, "/x\y/z" gives
    // "/x\".
    for (char separator : {'\\', '/', ':'}) {
        std::size_t at = modulePath.rfind(separator);
        if (at != std::string_view::npos)
            return std::string(modulePath.substr(0, at + 1));
    }
    return {};
}

} // namespace tek
