// Conversion of the game's 8-bit texts (level titles, messages, file names) to and from Qt.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tek {

// UTF-8 when the bytes are valid UTF-8, else Latin-1 (older level files are 8-bit text).
QString toQString(std::string_view text);

// The text as UTF-8 bytes (file names and texts handed to core and persist).
std::string toStdString(const QString& text);

} // namespace tek
