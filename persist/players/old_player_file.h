// Reading old player files (".plr") for conversion into a solution database.
//
// Layout (little-endian), header of 1280 bytes:
//   offset 0, 4 bytes: "KVT" and a zero byte
//   offset 4, 1 byte : version, at most 1 as a signed byte
//   offset 5, 1 byte : at most 1 as a signed byte
//   offset 16, up to 240 bytes: game type, zero-terminated, "Sokoban" or "Hexoban"
//   offset 256, 1024 bytes: 256 root positions of 4 bytes (0 = empty)
// Each root starts a binary tree of level records:
//   0: position of a further record (0 = none) | 4: position of a further record | 8: unused
//   12: W (2) | 14: H (2) | 16: man cell row*W+column (2) | 18: packed board length B (2)
//   20: packed moves length M (2) | 22: unused (2) | 24: B bytes board | 24+B: M bytes moves
// Boards and moves are packed as core/old_record.h describes.
//
// The links are untrusted: every record is visited at most once, so a damaged file with
// cyclic links still ends, and a record that cannot be read is skipped with its subtrees.
#pragma once

#include "core/streams/byte_stream.h"

#include <string>
#include <vector>

namespace tek {

struct OldLevelRecord {
    std::vector<std::string> boardLines; // the board with two rings of wall around it
    std::string moves;                   // one solution, "lrudLRUD"
};

struct OldPlayerFile {
    // 0 read; -1 header unreadable; -2 wrong magic or version bytes; -3 unknown game type.
    int status = 0;
    bool isHexoban = false;
    std::vector<OldLevelRecord> levels; // square-grid levels only; empty for "Hexoban"
    int skippedRecords = 0;             // records that could not be read
    int hexobanRecords = 0;             // records of a "Hexoban" file, read and left out
};

// Reads the header and walks every record tree.
OldPlayerFile readOldPlayerFile(ByteStream& stream);

// Writes an old player file with one record per level, chained through the first link of each
// record from root 0 (the tests make fixtures with it). Each level is (W, H, cells without
// border, man cell, moves).
struct OldLevelSource {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> cells;
    int manCell = 0;
    std::string moves;
};
bool writeOldPlayerFile(ByteStream& stream, const std::vector<OldLevelSource>& levels,
                        const char* gameType = "Sokoban");

} // namespace tek
