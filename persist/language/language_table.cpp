// LanguageTable: one language's texts by key number.
#include "persist/language/language_table.h"

#include <utility>

namespace tek {

LanguageTable::LanguageTable(std::string key, HeaderStrings header)
    : m_key(std::move(key)), m_header(std::move(header)) {}

} // namespace tek
