// Reading and writing the installation's own values.
#include "persist/players/installation_values.h"

namespace tek {

namespace {

// Pairs a store key with a pointer to a member, so one loop can read or write each listed field.
struct NumberValue {
    const char* name;
    int InstallationValues::*field;
};
struct TextValue {
    const char* name;
    std::string InstallationValues::*field;
};

using V = InstallationValues;
// The two shut-down tables are loaded and also written by saveAtShutDown. The read-only numbers
// and the other texts are only loaded here; the collection loader writes "collectionFname" and
// "levelPaste" itself.
constexpr NumberValue kShutDownNumbers[] = {
    {"levelNo", &V::levelNo},
    {"skin", &V::skin},
    {"zoom", &V::zoom},
    {"dialogL", &V::dialogL},
    {"dialogT", &V::dialogT},
    {"dialogR", &V::dialogR},
    {"dialogB", &V::dialogB},
    {"dialogMinX", &V::dialogMinX},
    {"dialogMinY", &V::dialogMinY},
    {"dialogMaxX", &V::dialogMaxX},
    {"dialogMaxY", &V::dialogMaxY},
};
constexpr NumberValue kReadOnlyNumbers[] = {
    {"ShowHashCodes", &V::showHashCodes},
    {"SavePastedOption", &V::savePastedOption},
    {"loadPlayer", &V::loadPlayer},
    {"TestCycles", &V::testCycles},
};
constexpr TextValue kShutDownTexts[] = {
    {"AutoSaved", &V::autoSaved},
    {"BMPpath", &V::bmpPath},
};
constexpr TextValue kOtherTexts[] = {
    {"language", &V::language},
    {"userFname", &V::userFname},
    {"user", &V::user},
    {"collectionFname", &V::collectionFname},
    {"levelPaste", &V::levelPaste},
};

} // namespace

// Each field's current value is passed as the default, so an absent key keeps the member's
// initializer. Every key is in the section named by an empty string.
void InstallationValues::load(const SettingsStore& store) {
    for (const NumberValue& v : kShutDownNumbers)
        this->*(v.field) = store.readNumber("", v.name, this->*(v.field));
    for (const NumberValue& v : kReadOnlyNumbers)
        this->*(v.field) = store.readNumber("", v.name, this->*(v.field));
    for (const TextValue& v : kShutDownTexts)
        this->*(v.field) = store.readText("", v.name, this->*(v.field));
    for (const TextValue& v : kOtherTexts)
        this->*(v.field) = store.readText("", v.name, this->*(v.field));
}

// Writes only the two shut-down tables. The read-only numbers, "language", the player names and
// the collection values are left as stored.
void InstallationValues::saveAtShutDown(SettingsStore& store) const {
    for (const NumberValue& v : kShutDownNumbers)
        store.writeNumber("", v.name, this->*(v.field));
    for (const TextValue& v : kShutDownTexts)
        store.writeText("", v.name, this->*(v.field));
}

} // namespace tek
