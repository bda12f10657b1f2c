// AppLocations: where the game reads its resources and keeps its writable files. A portable
// copy (its folder writable) keeps everything beside the executable; an installed one reads
// resources from <prefix>/share/tekamora and keeps player files in the per-user data folder.
#pragma once

#include <string>
#include <string_view>

namespace tek {

struct AppLocations {
    // Every folder ends in '/'.
    std::string appDir;      // the executable's folder
    std::string resourceDir; // skins, language files, the bundled collection
    std::string dataDir;     // player files ("default.SokoInfo" and others)
    bool installed = false;

    // The rule itself. `appDirWritable` says whether files can be created in appDir;
    // `shareDirExists` whether <parent of appDir>/share/tekamora exists; `userDataDir` is the
    // per-user data folder. A writable appDir is a portable copy: everything in appDir. Otherwise
    // resources come from the share folder when it exists (else appDir, read only) and
    // writable files go to userDataDir.
    static AppLocations choose(std::string_view appDir, bool appDirWritable, bool shareDirExists,
                               std::string_view userDataDir);

    // The installation's share folder for an executable folder: "<appDir>/../share/tekamora/"
    // with the ".." resolved textually.
    static std::string shareDirOf(std::string_view appDir);

    // Looks at the file system for `appDir` (the running executable's folder when empty) and
    // QStandardPaths::AppDataLocation; creates the data folder of an installed copy.
    static AppLocations detect(std::string_view appDir = {});
};

} // namespace tek
