// The in-memory settings store.
#include "persist/players/settings_store.h"

namespace tek {

// The key joins section and name with a backslash. ("Settings", "X") gives "Settings\X", and the
// empty section gives "\X".
std::string MemorySettingsStore::keyOf(std::string_view section, std::string_view name) {
    std::string key(section);
    key += '\\';
    key += name;
    return key;
}

// An absent name, or one last written as text, reads as the default.
std::int32_t MemorySettingsStore::readNumber(std::string_view section, std::string_view name,
                                             std::int32_t defaultValue) const {
    auto it = m_values.find(keyOf(section, name));
    if (it == m_values.end() || !it->second.isNumber)
        return defaultValue;
    return it->second.number;
}

// An absent name, or one last written as a number, reads as the default.
std::string MemorySettingsStore::readText(std::string_view section, std::string_view name,
                                          std::string_view defaultValue) const {
    auto it = m_values.find(keyOf(section, name));
    if (it == m_values.end() || it->second.isNumber)
        return std::string(defaultValue);
    return it->second.text;
}

void MemorySettingsStore::writeNumber(std::string_view section, std::string_view name,
                                      std::int32_t value) {
    // Writing replaces a value of either type under the same name and clears the other half. Every
    // write is counted.
    Value& v = m_values[keyOf(section, name)];
    v.isNumber = true;
    v.number = value;
    v.text.clear();
    ++m_writes;
}

void MemorySettingsStore::writeText(std::string_view section, std::string_view name,
                                    std::string_view value) {
    Value& v = m_values[keyOf(section, name)];
    v.isNumber = false;
    v.number = 0;
    v.text = value;
    ++m_writes;
}

// Erasing an absent name does nothing and is not counted as a write.
void MemorySettingsStore::deleteValue(std::string_view section, std::string_view name) {
    m_values.erase(keyOf(section, name));
}

// This is true whether the value is a number or a text.
bool MemorySettingsStore::contains(std::string_view section, std::string_view name) const {
    return m_values.count(keyOf(section, name)) != 0;
}

} // namespace tek
