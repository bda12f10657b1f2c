// Level and SokobanLevel: one puzzle on a square grid, its cells, text data and caches.
//
// How to extend (for every area of the core):
// - The data are protected fields with the m_ prefix, in the order of the level's field table.
//   Code outside the Level family reads them through the accessors of the same name (no prefix)
//   and changes them through the few setters and the mutable accessors (cells(), ...).
// - Each area declares its operations in SokobanLevel (or in Level when the base has the body),
//   in the section marked with its name below, and defines them in its own .cpp file
//   (e.g. core/path_planning.cpp defines SokobanLevel::manPath). Keep each addition to one edit.
// - Cell arrays are std::vector<std::uint8_t> of W x H bytes, row-major, with a border ring.
#pragma once

#include "core/canonical/compact_board.h"
#include "core/moves/kept_solutions.h"
#include "core/moves/solution.h"
#include "core/paths/search_state.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tek {

class ByteStream;
class Prompter;
struct PushWeights;
struct TransformCarry;

// ---- Cell bytes ----------------------------------------------------------------------------
using Cell = std::uint8_t;
inline constexpr Cell kFloor = 0x00;
inline constexpr Cell kWall = 16;      // 0x10
inline constexpr Cell kFrozenBox = 27; // 0x1B, box that can never move (canonical form)
inline constexpr Cell kDeadEnd = 28;   // 0x1C, filled dead end (canonical form)
inline constexpr Cell kSealed = 29;    // 0x1D, never reachable by the man (canonical form)
inline constexpr Cell kOutside = 30;   // 0x1E, floor connected to the border (play copy)
inline constexpr Cell kBorder = 31;    // 0x1F, border ring
inline constexpr Cell kWallBit = 0x10; // any wall-like cell
inline constexpr Cell kBoxBit = 0x20;
inline constexpr Cell kManBit = 0x40;
inline constexpr Cell kTargetBit = 0x80;
inline constexpr Cell kBoxOnTarget = 0xA0;
inline constexpr Cell kManOnTarget = 0xC0;
inline constexpr Cell kReachedMark = 1; // transient search mark of a flood fill

// Free for walking: floor or target, nothing on it, no mark.
constexpr bool isWalkable(Cell c) {
    return (c & 0x7F) == 0;
}
// Blocks a push: wall-like or box.
constexpr bool blocksPush(Cell c) {
    return (c & 0x30) != 0;
}
constexpr bool isTarget(Cell c) {
    return (c & kTargetBit) != 0;
}

// ---- Directions ----------------------------------------------------------------------------
inline constexpr int kLeft = 0;
inline constexpr int kRight = 1;
inline constexpr int kUp = 2;
inline constexpr int kDown = 3;
inline constexpr int kDirectionCount = 4;
inline constexpr char kWalkLetters[] = "lrud"; // indexed by direction
inline constexpr char kPushLetters[] = "LRUD";

// Cell index offset of a direction on a board `width` cells wide: -1, +1, -width, +width.
constexpr int directionOffset(int direction, int width) {
    constexpr std::array<int, 4> kSign = {-1, 1, -1, 1};
    return direction < 2 ? kSign[direction] : kSign[direction] * width;
}

inline constexpr int kSokobanTypeCode = 4;
inline constexpr std::uint8_t kMouseModeNotGiven = 255;

// Largest board built from text, border ring included: cells per side and cells in all. A larger
// board leaves a level without cells (indices must fit in int, walk offsets in 16 bits).
inline constexpr int kMaxBoardSide = 32767;
inline constexpr int kMaxBoardCells = 1 << 24;

// Writer flags of the board writer (writeBoard).
inline constexpr int kWriteDetails = 0x02;
inline constexpr int kWriteWholeArray = 0x04;
inline constexpr int kWriteWallFrame = 0x08;
inline constexpr int kWriteLineNumbers = 0x20;
inline constexpr int kWriteNoBoard = 0x40;
inline constexpr int kWriteTagCharacters = 0x80;
inline constexpr int kWriteNumberedColumns = 0x100;
inline constexpr int kWriteLetteredColumns = 0x200;

// ---- Level ---------------------------------------------------------------------------------
class Level {
public:
    // Default level: numbers 0, strings empty, mouse mode 255, no cells, no parent.
    Level() = default;
    // Copy from a parent (not owned; must outlive this level). Copies transformation, type
    // code, first/last line, mouse mode, author, title, man count, W, H, cells, man cell and
    // remaining; everything else starts empty. A null parent gives type 0, mouse mode 1.
    explicit Level(Level* parent);
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
    virtual ~Level();

    // The level at the end of the parent links (this level when it has no parent).
    Level* origin();
    const Level* origin() const;

    // Called by the reader for key lines it does not know; does nothing here.
    virtual void onExtraKey(const std::string& key, const std::string& value);

    // Reads one level from `reader` (see core/text/level_reader.cpp). `pendingLine` in/out holds
    // a line already read that belongs to this level; `lineNumber` is the last line read so far.
    // Returns the number of the last line consumed. A level that gets no "Title:" line takes as
    // its title a line standing alone above its board: that line, one blank line, the board
    // (a line with no ':' that is no comment ';' and, in solutions mode, no move line).
    virtual int readText(ByteStream& reader, std::string& pendingLine, int lineNumber,
                         Level* previousLevel, Level* headerLevel, bool solutionsMode,
                         std::string* echo);

    // New play copy of this level: outside region marked 30, wall shapes and corner codes,
    // counts, man bit cleared (only the man cell locates the man). This level is its parent.
    virtual std::unique_ptr<Level> makePlayCopy() = 0;

    // Builds the cells from board lines; true when at least one man was found.
    virtual bool parseBoard(const std::vector<std::string>& lines) = 0;

    // Board writer (core/board_writer.cpp). levelNumber < 0: "; Level n" line before the
    // board, > 0 after it, 0 none. The level's text data feed the detail lines.
    virtual void writeLiveBoard(ByteStream& writer, int flags, int levelNumber) const;
    virtual void writeBoard(ByteStream& writer, const std::vector<Cell>& cells, int width,
                            int height, int flags, int levelNumber) const;

    // ---- accessors (read) ----
    int typeCode() const { return m_typeCode; }
    int firstLine() const { return m_firstLine; }
    int lastLine() const { return m_lastLine; }
    std::uint8_t mouseMode() const { return m_mouseMode; }
    const std::string& author() const { return m_author; }
    const std::string& title() const { return m_title; }
    const KeptSolutions& keptSolutions() const { return m_kept; }
    int manCount() const { return m_manCount; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::vector<Cell>& cells() const { return m_cells; }
    int manCell() const { return m_manCell; }
    const std::vector<std::uint8_t>& canonicalBoard() const { return m_canonicalBoard; }
    int canonicalWidth() const { return m_canonicalWidth; }
    int canonicalHeight() const { return m_canonicalHeight; }
    int cropLeft() const { return m_cropLeft; }
    int cropTop() const { return m_cropTop; }
    std::uint8_t canonicalTransformation() const { return m_canonicalTransformation; }
    int canonicalManCell() const { return m_canonicalManCell; }
    int canonicalOwnCell() const { return m_canonicalOwnCell; }
    int canonicalBoxCountField() const { return m_canonicalBoxCount; }
    int canonicalWallCount() const { return m_canonicalWallCount; }
    std::int16_t walkOffsetColumn() const { return m_walkOffsetColumn; }
    std::int16_t walkOffsetRow() const { return m_walkOffsetRow; }
    const std::string& forcedMoves() const { return m_forcedMoves; }
    const std::string& canonicalWalk() const { return m_canonicalWalk; }
    int remaining() const { return m_remaining; }
    bool isSolved() const { return m_remaining == 0; }
    int boxCount() const { return m_boxCount; }
    int targetCount() const { return m_targetCount; }
    const std::vector<std::uint8_t>& wallShapes() const { return m_wallShapes; }
    // Corner codes: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
    const std::array<std::vector<std::uint8_t>, 4>& corners() const { return m_corners; }
    const Level* parent() const { return m_parent; }
    int transformation() const { return m_transformation; }
    const std::string& webHash() const { return m_webHash; }
    const std::vector<std::string>& readSolutions() const { return m_readSolutions; }
    const std::vector<int>& readSolutionLines() const { return m_readSolutionLines; }
    const std::vector<int>& readStartPositions() const { return m_readStartPositions; }

    // Cell index offset of a direction on this board.
    int offset(int direction) const { return directionOffset(direction, m_width); }

    // ---- accessors (change) ----
    void setTypeCode(int code) { m_typeCode = code; }
    void setMouseMode(std::uint8_t mode) { m_mouseMode = mode; }
    void setAuthor(std::string author) { m_author = std::move(author); }
    void setTitle(std::string title) { m_title = std::move(title); }
    KeptSolutions& keptSolutions() { return m_kept; }
    std::vector<Cell>& cells() { return m_cells; }
    void setManCell(int cell) { m_manCell = cell; }
    void setRemaining(int remaining) { m_remaining = remaining; }
    std::vector<std::string>& readSolutions() { return m_readSolutions; }
    std::vector<int>& readSolutionLines() { return m_readSolutionLines; }
    std::vector<int>& readStartPositions() { return m_readStartPositions; }

    // ---- level text reader and board writer (area "level") ----
    // Sets the source line range (the reader and tests use it).
    void setLines(int firstLine, int lastLine) {
        m_firstLine = firstLine;
        m_lastLine = lastLine;
    }
    // Writes the expanded canonical board with writeBoard and level number 0; without a
    // canonical board (or with one that does not expand) "*** Not normalized level" and a break.
    virtual void writeCanonicalBoard(ByteStream& writer, int flags) const;
    // Boxes (bit 0x20 without bit 0x10) of the expanded canonical board; -1 when there is none.
    virtual int canonicalBoxCount() const;

    // ---- other areas: declare base operations below, one section per area ----

    // ---- compact board (core/level_compact.cpp; format in core/compact_board.h) ----
    // Packs `cells` (width x height, row-major) into compact board bytes, counting wall cells
    // and boxes on the way; fails when the size is out of range or does not match the cells.
    virtual Result<CompactBoard> compactBoard(std::span<const Cell> cells, int width,
                                              int height) const;
    // Unpacks compact board bytes into cells, W and H; fails on damaged or short bytes.
    virtual Result<ExpandedBoard> expandBoard(ByteSpan bytes) const;

    // ---- board transformations (core/level_transform.cpp; codes and letters in transform.h) ----
    // Index of `cell` after transformation `code` (0..7) of this board, from its current W and
    // H (call before they are swapped); -1 when the cell or the code is out of range.
    virtual int transformCell(int cell, int code) const = 0;
    // Move letters mapped into orientation `code`, and back; other characters are kept. An
    // out-of-range code leaves the moves as they are.
    virtual std::string transformMoves(const std::string& moves, int code) const = 0;
    virtual std::string untransformMoves(const std::string& moves, int code) const = 0;
    // Applies one primitive (kRowFlip "H", kColumnFlip "V", kTranspose "\", kAntiTranspose
    // "/") in place: cells, wall shapes and corners (when present), man cell, W and H, the
    // transformation id, and everything in `carry`. False, changing nothing, when the primitive
    // is not one of the four or the cell arrays do not match W x H.
    bool applyTransformPrimitive(int primitive, const TransformCarry& carry);
    // Applies a letter of "OHVU\LR/" as its primitive steps ("O" does nothing). False for
    // other characters or a damaged level.
    bool applyTransformLetter(char letter, const TransformCarry& carry);
    // Brings the level from its current transformation id to `id` (0..7) with the letter of
    // the composition table. False when an id is out of range or the level is damaged.
    bool applyTransformId(int id, const TransformCarry& carry);
    // For a fresh copy of origin() made for export or copy: turns cells, man cell, W and H into
    // orientation `id` as if from id 0 and sets the id; nothing else changes.
    bool transformCopy(int id);

    // ---- canonical form, web hash and move engine (core/canonical_form.cpp, core/web_hash.cpp,
    //      core/move_engine.cpp; the steps over bare cell arrays are in core/canonical_steps.h)
    //      ----
    static constexpr int kReplayStrict = 0x4000;    // letter case must match walk or push
    static constexpr int kReplayCanonical = 0x8000; // replay on the canonical board
    // Computes all canonical data from the cells of a level that still carries the man bit (a
    // collection level; play copies use origin()). Without a sound bordered board, or when the
    // board cannot be compacted, no canonical board is left.
    void normalize();
    // Level key of the compact canonical board (normalizes first when there is none); 0 when
    // there is still no board.
    std::uint32_t levelKey();
    // Web hash text of origin(), computed once and kept; empty without a canonical board.
    const std::string& webHashCode();
    // Live cell -> canonical cell; -1 without canonical board or for a cell off the cropped area.
    int toCanonicalCell(int cell) const;
    // True when only the trivial solution exists: no canonical board, or no box on it.
    bool hasTrivialSolution();
    // Replays `moves` on a scratch board (the level does not change): the live cells with the man
    // on the man cell, or with kReplayCanonical the canonical board with the man on `start` (a
    // canonical cell; 0 = the canonical man cell), the walk from `start` to the canonical man
    // cell being put in front. `moves` becomes the rebuilt string: pushes upper case, each walk
    // before a push rebuilt in lower case, nothing after the last push (on failure, what was
    // rebuilt so far). `numbers` (may be null) receives the seven solution numbers. True when
    // every letter was legal and the level ends solved.
    bool replay(std::string& moves, SolutionNumbers* numbers, int flags, int start = 0);
    // Turns a finished game (live orientation, from the man's own cell) into `solution`: with
    // `optimize` back-and-forth walks are cancelled first; the moves are replayed on the canonical
    // board from `start` (0 = canonical man cell). A failing replay is reported to `prompter` and
    // leaves `solution` unchanged.
    bool storeSolution(Solution& solution, const std::string& moves, int start, bool optimize,
                       Prompter& prompter);
    // The stored moves in live orientation, lower case, from the canonical man cell.
    std::string solutionMoves(const Solution& solution) const;
    // Forced moves + the walk from the man's own cell to the canonical man cell + solutionMoves:
    // the solution as played on the live board from the man cell.
    std::string expandedMoves(const Solution& solution);
    // The one solution of a level without canonical boxes: forced moves + the walk to the
    // canonical man cell.
    std::string trivialSolution();

protected:
    // Fields, in the order of the level's field table.
    int m_typeCode = 0;
    int m_firstLine = 0;
    int m_lastLine = 0;
    std::uint8_t m_mouseMode = kMouseModeNotGiven;
    std::string m_author;
    std::string m_title;
    // The line standing alone above the board at which this level's reading stopped: the title
    // of the next level unless that one has its own (handed over by readText).
    std::string m_titleAboveNext;
    KeptSolutions m_kept;
    int m_manCount = 0;
    int m_width = 0;
    int m_height = 0;
    std::vector<Cell> m_cells;
    int m_manCell = 0;
    std::vector<std::uint8_t> m_canonicalBoard; // compact canonical board; empty until computed
    int m_canonicalWidth = 0;
    int m_canonicalHeight = 0;
    int m_cropLeft = 0;
    int m_cropTop = 0;
    std::uint8_t m_canonicalTransformation = 0;
    int m_canonicalManCell = 0;
    int m_canonicalOwnCell = 0;
    int m_canonicalBoxCount = 0;
    int m_canonicalWallCount = 0;
    std::int16_t m_walkOffsetColumn = 0;
    std::int16_t m_walkOffsetRow = 0;
    std::string m_forcedMoves;
    std::string m_canonicalWalk;
    int m_remaining = 0;
    int m_boxCount = 0;
    int m_targetCount = 0;
    std::vector<std::uint8_t> m_wallShapes;             // play copy only
    std::array<std::vector<std::uint8_t>, 4> m_corners; // play copy only
    Level* m_parent = nullptr;                          // not owned
    int m_transformation = 0;
    std::string m_webHash;
    std::vector<std::string> m_readSolutions;
    std::vector<int> m_readSolutionLines;
    std::vector<int> m_readStartPositions;
};

// ---- SokobanLevel --------------------------------------------------------------------------
class SokobanLevel : public Level {
public:
    SokobanLevel() = default;
    explicit SokobanLevel(Level* parent) : Level(parent) {}

    std::unique_ptr<Level> makePlayCopy() override;
    bool parseBoard(const std::vector<std::string>& lines) override;

    // ---- other areas: declare SokobanLevel operations below, one section per area ----

    // ---- path planning (core/path_planning.cpp; flags and marks in core/path_planning.h) ----
    // The searches work on the live cells (a play copy, or a level whose man bit is ignored) and
    // share one search state; they are not re-entrant. Cells out of range or a board without a
    // wall-like ring give -1 or an empty ("none") result.
    // Marks with 1 every walkable cell of `board` connected to `start` (nothing when `start` is
    // not walkable); `size` cells of `board` are used.
    void markReached(std::vector<Cell>& board, int width, int size, int start) const;
    // Steps from `from` to `to`: 0 when equal, -1 when not reachable; `to` = -1 explores the
    // whole area (returns the largest distance value). Flags: kWalkPreparedBoard walks on
    // searchState().board(), kWalkAnyTarget lets `to` be any cell; distances stay in the state.
    int manDistance(int from, int to, int flags);
    // manDistance plus the walk letters (straight lines preferred, then arrivals from the left,
    // right, above, below); kWalkThroughBoxes passes boxes when there is no direct walk.
    int manPath(int from, int to, std::string& moves, int flags);
    // The go-through map of the man on `man` (codes in core/go_through.h); empty when he cannot
    // move.
    std::vector<int> manReachMap(int man, bool goThrough, bool markDirections);
    // Fewest pushes bringing the box on `box` to `target` (-1 explores), 0 when there, -1 when
    // impossible. `goThroughMap` (may be null) lets sides reached only by passes seed the search.
    int pushSearch(int box, int target, const std::vector<int>* goThroughMap);
    // Brings the box on `box` to `target`: pushes or -1; `moves` gets the whole move string in
    // reverse order, `manEnd` the box's last old cell (the man cell when nothing is pushed).
    // `weights` (may be null) selects the weighted search of core/push_optimizer.h.
    int boxPath(int box, int target, std::string& moves, bool goThrough, int& manEnd,
                const PushWeights* weights);
    // 1 on every cell the box on `box` can be pushed to; empty when it cannot be pushed.
    std::vector<int> boxReachMap(int box, bool goThrough);
    // Per box the pushes that bring it to `cell` (0 none), `cell` itself -1, empty when no box
    // can; `best` gets the chosen box or -1. From 10 boxes on a backward pre-search settles most
    // boxes (core/box_finder.h); boxesForTargetAll always searches every box.
    std::vector<int> boxesForTarget(int cell, int& best, bool goThrough);
    std::vector<int> boxesForTargetAll(int cell, int& best, bool goThrough);
    // A copy of the cells with marks on the boxes the man on `man` cannot push directly
    // (kMarkPassable, kMarkThroughOnly, kMarkStuck of core/path_planning.h).
    std::vector<Cell> pushableMarks(int man, bool goThrough);
    // The state shared by the searches; its board() is the board of kWalkPreparedBoard.
    SearchState& searchState() { return m_search; }

private:
    SearchState m_search;

public:
    // ---- board transformations (core/level_transform.cpp) ----
    int transformCell(int cell, int code) const override;
    std::string transformMoves(const std::string& moves, int code) const override;
    std::string untransformMoves(const std::string& moves, int code) const override;
};

} // namespace tek
