// QtSettingsStore: the installation's settings in QSettings("KVT", "Tekamora") (on Windows the
// registry key HKEY_CURRENT_USER\Software\KVT\Tekamora).
#pragma once

#include "persist/players/settings_store.h"

#include <QSettings>

#include <memory>

namespace tek {

class QtSettingsStore : public SettingsStore {
public:
    // The game's own key.
    QtSettingsStore();
    // A store over any QSettings (tests pass an INI file).
    explicit QtSettingsStore(std::unique_ptr<QSettings> settings);

    std::int32_t readNumber(std::string_view section, std::string_view name,
                            std::int32_t defaultValue) const override;
    std::string readText(std::string_view section, std::string_view name,
                         std::string_view defaultValue) const override;
    void writeNumber(std::string_view section, std::string_view name, std::int32_t value) override;
    void writeText(std::string_view section, std::string_view name,
                   std::string_view value) override;
    void deleteValue(std::string_view section, std::string_view name) override;
    void deleteAll() override;
    bool isEmpty() const override;
    // Where the values are kept (the settings file, or the registry path on Windows).
    std::string location() const { return m_settings->fileName().toStdString(); }
    // Windows: deletes the key ...\KVT\Tekamora and then ...\KVT when it has neither values nor
    // subkeys. Elsewhere: deletes the settings file and then its folder when it is empty.
    void removeEmptyMakerGroup() override;
    // Saves what was written and reads the file (or registry key) again (QSettings::sync).
    void reload() override;

private:
    static QString keyOf(std::string_view section, std::string_view name);
    std::unique_ptr<QSettings> m_settings;
};

} // namespace tek
