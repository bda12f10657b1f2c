// SettingsStore: the installation's key-value store (the registry key KVT\Tekamora on
// Windows). The window backs it with QSettings; tests and the CLI use MemorySettingsStore.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace tek {

// Values live in sections; the empty section is the key itself, "Settings" is the subkey
// used by the progress window. Numbers are 32-bit; absent values read as the default.
// Write failures are not reported (the game carries on with its in-memory values).
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::int32_t readNumber(std::string_view section, std::string_view name,
                                    std::int32_t defaultValue) const = 0;
    virtual std::string readText(std::string_view section, std::string_view name,
                                 std::string_view defaultValue) const = 0;
    virtual void writeNumber(std::string_view section, std::string_view name,
                             std::int32_t value) = 0;
    virtual void writeText(std::string_view section, std::string_view name,
                           std::string_view value) = 0;
    virtual void deleteValue(std::string_view section, std::string_view name) = 0;
    // Deletes every value of the store (the Uninstall command).
    virtual void deleteAll() = 0;
    virtual bool isEmpty() const = 0;
    // After deleteAll: removes the application's own key (or file) and then the maker's group
    // that holds it ("KVT"), the latter only when nothing else is left in it, as when no other
    // application of the maker keeps settings there. Stores without such places do nothing.
    virtual void removeEmptyMakerGroup() {}
    // Stores that keep a file in memory read it again, so that values edited outside the game
    // since are seen (values written here and not yet saved are kept). Others do nothing.
    virtual void reload() {}
};

// An in-memory store. Numbers and texts share one name space, as registry values do.
class MemorySettingsStore : public SettingsStore {
public:
    std::int32_t readNumber(std::string_view section, std::string_view name,
                            std::int32_t defaultValue) const override;
    std::string readText(std::string_view section, std::string_view name,
                         std::string_view defaultValue) const override;
    void writeNumber(std::string_view section, std::string_view name, std::int32_t value) override;
    void writeText(std::string_view section, std::string_view name,
                   std::string_view value) override;
    void deleteValue(std::string_view section, std::string_view name) override;
    void deleteAll() override { m_values.clear(); }
    bool isEmpty() const override { return m_values.empty(); }

    // Number of values written so far (tests check that loading writes nothing).
    int writeCount() const { return m_writes; }
    bool contains(std::string_view section, std::string_view name) const;

private:
    struct Value {
        bool isNumber = false;
        std::int32_t number = 0;
        std::string text;
    };
    static std::string keyOf(std::string_view section, std::string_view name);
    std::map<std::string, Value> m_values;
    int m_writes = 0;
};

} // namespace tek
