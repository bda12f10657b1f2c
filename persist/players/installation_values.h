// InstallationValues: the values the installation keeps in its settings store that are not
// player options (window placement, last collection and level, player file, auto-saved moves).
#pragma once

#include "persist/players/settings_store.h"

#include <string>

namespace tek {

struct InstallationValues {
    int showHashCodes = 0;    // "ShowHashCodes": exports carry hash codes (read only)
    int savePastedOption = 0; // "SavePastedOption" (read only)
    std::string language;     // "language"
    std::string userFname = "default.SokoInfo";    // "userFname"
    std::string user = "default";                  // "user"
    int loadPlayer = 1;                            // "loadPlayer"
    std::string collectionFname = "Crateline.xsb"; // "collectionFname"
    int levelNo = 1;                               // "levelNo", 1-based
    std::string levelPaste;                        // "levelPaste"
    std::string autoSaved;                         // "AutoSaved"
    int skin = 5;                                  // "skin"
    std::string bmpPath;                           // "BMPpath"
    int zoom = 0;                                  // "zoom": 1 when the window was maximized
    int dialogL = 10, dialogT = 10, dialogR = 610, dialogB = 310; // normal window rectangle
    int dialogMinX = 20, dialogMinY = 20;                         // minimized position
    int dialogMaxX = 20, dialogMaxY = 20;                         // maximized position
    int testCycles = 0;                                           // "TestCycles"

    // Reads every value; absent values keep the defaults above. Writes nothing.
    void load(const SettingsStore& store);
    // Writes what shut-down writes: "levelNo", "skin", "AutoSaved", "zoom", the window
    // rectangle and positions, and "BMPpath".
    void saveAtShutDown(SettingsStore& store) const;
};

} // namespace tek
