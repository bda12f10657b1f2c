// Conversion between the game's 8-bit texts and QString.
#include "ui/platform/qt_text.h"

#include <QStringDecoder>

namespace tek {

QString toQString(std::string_view text) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded =
        decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    // Valid UTF-8 is kept as decoded. Any invalid sequence, such as a lone 0xE9, makes the whole
    // text fall back to Latin-1, where 0xE9 is é.
    if (!decoder.hasError())
        return decoded;
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toStdString(const QString& text) {
    return text.toStdString();
}

} // namespace tek
