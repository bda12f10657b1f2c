// The QSettings-backed settings store.
#include "ui/platform/qt_settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tek {

namespace {

// Texts are 8-bit in the game; Latin-1 keeps every byte value.
QString toQString(std::string_view text) {
    // A byte such as 0xE9 becomes U+00E9, and readText's toLatin1 turns it back into 0xE9, so
    // stored texts keep every byte.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QtSettingsStore::QtSettingsStore()
    : m_settings(std::make_unique<QSettings>(QStringLiteral("KVT"), QStringLiteral("Tekamora"))) {}

QtSettingsStore::QtSettingsStore(std::unique_ptr<QSettings> settings)
    : m_settings(std::move(settings)) {}

QString QtSettingsStore::keyOf(std::string_view section, std::string_view name) {
    // An empty section means a top-level key. Section "Player" with name "x" gives "Player/x", a
    // QSettings group path.
    if (section.empty())
        return toQString(name);
    return toQString(section) + QLatin1Char('/') + toQString(name);
}

std::int32_t QtSettingsStore::readNumber(std::string_view section, std::string_view name,
                                         std::int32_t defaultValue) const {
    QVariant value = m_settings->value(keyOf(section, name));
    bool ok = false;
    int number = value.toInt(&ok);
    // A missing value and one that is not a number both yield the default.
    return ok ? number : defaultValue;
}

std::string QtSettingsStore::readText(std::string_view section, std::string_view name,
                                      std::string_view defaultValue) const {
    QVariant value = m_settings->value(keyOf(section, name));
    // Only a missing key yields the default; a stored empty text comes back empty.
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
    m_settings->clear();
    // sync writes the removal through at once, before uninstall checks isEmpty.
    m_settings->sync();
}

void QtSettingsStore::removeEmptyMakerGroup() {
#ifdef Q_OS_WIN
    // On Windows, NativeFormat is the registry, so keys are removed instead of a file.
    if (m_settings->format() == QSettings::NativeFormat) {
        const QString software = QStringLiteral("HKEY_CURRENT_USER\\Software");
        QSettings maker(software + QStringLiteral("\\") + m_settings->organizationName(),
                        QSettings::NativeFormat);
        // The application's key goes first. The organization key follows only when it then holds
        // neither values nor subkeys, so other applications' settings under it stay.
        maker.remove(m_settings->applicationName());
        maker.sync();
        if (maker.allKeys().isEmpty() && maker.childGroups().isEmpty()) {
            QSettings parent(software, QSettings::NativeFormat);
            parent.remove(m_settings->organizationName());
        }
        return;
    }
#endif
    // A settings file: the file goes, then its folder when nothing else is in it (rmdir refuses
    // a folder that is not empty).
    const QString file = m_settings->fileName();
    // A store without a backing file has nothing to delete.
    if (file.isEmpty())
        return;
    m_settings->sync();
    QFile::remove(file);
    const QFileInfo info(file);
    QDir().rmdir(info.absolutePath());
}

void QtSettingsStore::reload() {
    m_settings->sync();
}

bool QtSettingsStore::isEmpty() const {
    // Empty means no key at any level, including keys inside groups.
    return m_settings->allKeys().isEmpty();
}

} // namespace tek
