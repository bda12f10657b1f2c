// Solution state files (".tss"): a game in progress saved with its collection, level, board and
// moves, and restored from such a file.
#pragma once

#include "core/prompter.h"
#include "persist/players/collection.h"
#include "persist/players/settings_store.h"

#include <memory>
#include <string>
#include <string_view>

namespace tek {

class ByteStream;
class Level;

// File layout (8-bit text, lines end in "\r\n"; the level reader takes the keys in any case):
//
//   file:<collection file, as stored>     only for a collection read from a file
//   level: <level number, 1-based>        only with the file line
//   orientation: <id 1..7>                only when the board was shown transformed
//   <empty line>                          only after one of the lines above
//   <board>                               origin() of the level, untransformed, no options
//   <empty line>                          only when moves were made
//   moves: <moves>                        untransformed, letters "lrudLRUD" only
//
// The board and the moves never depend on the orientation shown, so the file replays the same
// game in any orientation; the orientation line only lets the window show the board as it was.
// Other programs' readers pass the unknown key to their key hook and ignore it.

// What a state file is saved from.
struct SolutionStateSource {
    // The collection's file name as stored (empty for a collection read from a text).
    std::string collectionFile;
    // The level's number in its collection, 1-based.
    int levelNumber = 0;
    // The level on screen (a play copy or the collection level); its origin() gives the board
    // and its transformation() the orientation the moves are in.
    const Level* level = nullptr;
    // The moves of the game, as played on screen (either letter set).
    std::string moves;
};

// Writes the state of `source` to `out` in the layout above. False when a write failed.
bool writeSolutionState(ByteStream& out, const SolutionStateSource& source);

// `name` with `extension` (".tss") appended when its last path component has no extension.
std::string withDefaultExtension(std::string_view name, std::string_view extension);

// Saves `source` to `path` (".tss" appended when it has no extension) through AtomicFileWriter:
// the old file is replaced only by a complete new one. Without a level it does nothing and
// returns false. A file that cannot be written is reported to `prompter` as "Can not save
// solution state in <name>!" (text 24). Returns true when the file was written.
bool saveSolutionState(const std::string& path, const SolutionStateSource& source,
                       Prompter& prompter);

// What the window shows after loading a state file.
struct LoadedSolutionState {
    // The collection now current: the one named in the file, or the file's own level as a
    // one-level collection read from text.
    std::shared_ptr<Collection> collection;
    // The level to show, 0-based.
    int levelIndex = 0;
    // True when `collection` is the named collection file, false when it is the file's own level.
    bool fromCollectionFile = false;
    // The saved moves in playing order, untransformed, letters "lrudLRUD". A move queue that is
    // consumed from its end takes them reversed.
    std::string moves;
    // The orientation the board was shown in when saved (1..7); -1 when the file names none.
    int orientation = -1;
};

// Loads the state file `path` (".tss" appended when it has no extension). The collection named
// in the file is loaded (errors of the open not shown) when the file names one and a level
// number of at least 1, and used only when its level of that number has exactly the board
// stored in the file; otherwise (the collection moved, changed, or is not named) the whole file
// is loaded as a collection from text (errors shown) and its first level is used. `options`
// supplies the application folder and the level checks; its fromText and showErrors are set
// here. The settings store gets what a successful collection load writes ("collectionFname",
// "levelPaste"), and nothing for a collection that is not used. Returns null collection (and
// changes nothing) when the file cannot be read or neither collection gives the level.
LoadedSolutionState loadSolutionState(const std::string& path, CollectionLoadOptions options,
                                      Prompter& prompter, SettingsStore& store);

} // namespace tek
