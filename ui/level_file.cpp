// LevelFile: opening, reading and checking a level file for the window.
#include "ui/level_file.h"

#include "core/level_messages.h"
#include "core/prompter.h"
#include "persist/file_stream.h"
#include "persist/text_keys.h"

namespace tek {

namespace {

// Read an existing file; others may read and write it meanwhile.
constexpr std::uint32_t kLevelFileMode = FileStream::kRead | FileStream::kOpenExisting;
// The option "number of boxes = number of targets" is off until the settings reach the window.
constexpr bool kBoxesEqualTargets = false;

} // namespace

std::string levelFileDisplayName(std::string_view name) {
    std::string_view bare = name;
    for (char separator : {'/', '\\', ':'}) {
        const std::size_t at = bare.rfind(separator);
        if (at != std::string_view::npos)
            bare.remove_prefix(at + 1);
    }
    std::string title(bare);
    title += " (";
    title += name;
    title += ')';
    return title;
}

Result<LevelFile> loadLevelFile(const std::string& fileName, Prompter& prompter) {
    FileStream stream;
    if (!stream.open(fileName, kLevelFileMode)) {
        std::string text(defaultText(TextKey::CantOpenFile));
        text += " <" + fileName + ">";
        prompter.message(text);
        return Status::error(Status::Code::NotFound, text);
    }
    LevelFile file;
    file.list = readLevelList(stream, false);
    if (file.list.levels.empty()) {
        const std::string text(defaultLevelText(kTextInvalidFile));
        prompter.message(text);
        return Status::error(Status::Code::Invalid, text);
    }
    checkLevelList(file.list, kBoxesEqualTargets, prompter);
    file.title = levelFileDisplayName(fileName);
    return file;
}

} // namespace tek
