// Fuzz target: readLanguageStream over arbitrary bytes must not crash, must stop, and must show
// each message at most once.
#include "core/streams/memory_stream.h"
#include "persist/language/language_file_reader.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

namespace {

// Traps when a message repeats: every error of a file is reported once.
class UniqueMessagePrompter : public tek::Prompter {
public:
    void message(std::string_view text) override {
        if (!m_seen.emplace(text).second)
            __builtin_trap();
    }
    Answer ask(std::string_view, Buttons) override { return Answer::No; }

private:
    std::set<std::string> m_seen;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tek::MemoryStream stream(data, size);
    UniqueMessagePrompter prompter;
    const std::optional<tek::LanguageTable> language = tek::readLanguageStream(
        stream, "fuzz.i18n", "TekamoraLng_Fuzz.i18n", tek::kLanguageProgramVersion, prompter);
    if (language && language->localName().empty())
        __builtin_trap(); // a language always has a local name
    return 0;
}
