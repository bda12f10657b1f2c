// The QSettings-backed settings store.
#include "ui/qt_settings_store.h"

namespace tek {

namespace {

// Texts are 8-bit in the game; Latin-1 keeps every byte value.
QString toQString(std::string_view text) {
    // Latin-1 maps each byte to the code point of the same value, so readText's toLatin1() gives
    // back exactly the bytes that were written.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QtSettingsStore::QtSettingsStore()
    : m_settings(std::make_unique<QSettings>(QStringLiteral("KVT"), QStringLiteral("Tekamora"))) {}

// Lets a caller supply its own QSettings instead of the default organisation and application
// names.
QtSettingsStore::QtSettingsStore(std::unique_ptr<QSettings> settings)
    : m_settings(std::move(settings)) {}

// An empty section gives the bare name. Otherwise "section/name", which QSettings treats as a key
// inside a group.
QString QtSettingsStore::keyOf(std::string_view section, std::string_view name) {
    if (section.empty())
        return toQString(name);
    return toQString(section) + QLatin1Char('/') + toQString(name);
}

std::int32_t QtSettingsStore::readNumber(std::string_view section, std::string_view name,
                                         std::int32_t defaultValue) const {
    QVariant value = m_settings->value(keyOf(section, name));
    bool ok = false;
    // A missing key (invalid QVariant) and a value that is not an integer both leave `ok` false,
    // so both give the default.
    int number = value.toInt(&ok);
    return ok ? number : defaultValue;
}

std::string QtSettingsStore::readText(std::string_view section, std::string_view name,
                                      std::string_view defaultValue) const {
    QVariant value = m_settings->value(keyOf(section, name));
    // Only a missing key gives the default; a stored empty text comes back empty.
    if (!value.isValid())
        return std::string(defaultValue);
    return value.toString().toLatin1().toStdString();
}

void QtSettingsStore::writeNumber(std::string_view section, std::string_view name,
                                  std::int32_t value) {
    m_settings->setValue(keyOf(section, name), value);
}

void QtSettingsStore::writeText(std::string_view section, std::string_view name,
                                std::string_view value) {
    m_settings->setValue(keyOf(section, name), toQString(value));
}

void QtSettingsStore::deleteValue(std::string_view section, std::string_view name) {
    m_settings->remove(keyOf(section, name));
}

void QtSettingsStore::deleteAll() {
    // Written out at once, so the cleared store does not wait for QSettings to sync on its own.
    m_settings->clear();
    m_settings->sync();
}

bool QtSettingsStore::isEmpty() const {
    return m_settings->allKeys().isEmpty();
}

} // namespace tek
