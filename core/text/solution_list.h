// The ordered, labelled list of a level's kept solutions: the solution drop-down, the level
// copy and the text export all show the kept solutions in this order.
#pragma once

#include <string>
#include <vector>

namespace tek {

class Level;

// One line of the list: its label and the index of the solution in the level's table of kept
// solutions (KeptSolutions::all).
struct SolutionListEntry {
    std::string label;
    int solutionIndex = 0;
};

// The entries in list order; `indices[i]` is entries[i].solutionIndex (the table the window
// keeps to map a drop-down position to a kept solution).
struct SolutionList {
    std::vector<SolutionListEntry> entries;
    std::vector<int> indices;
};

// Lists the kept solutions of `level` (the collection level that owns them): rank by rank, and
// within a rank by metric (pushes, moves, inlines, changes, steps), each solution once, the
// first time one of the ranked lists reaches it. When the level keeps a list for an extra start
// position, the moves entries are taken from that list (the moves as counted from the man's own
// start); the tags are still decided on the moves list.
//
// Labels: long "pushes %d, moves %d, inlines %d, changes %d, steps %d", short
// " %d, %d, %d, %d, %d", filled with the live numbers (replayed on `level` and cached in the
// kept solution the first time). At rank 0 a label may end in a space and letters of "PMICS":
// the metrics from the entry's own onwards for which it is the best (for moves: has no more
// moves than the best). The tag is left off when it would say nothing: the entry comes from the
// pushes list, every list from there holds one entry and every one of them gave its letter. So
// the only solution of a level never shows a tag.
SolutionList buildSolutionList(Level& level, bool longLabels);

// The text played for the kept solution with index `solutionIndex` of `level`: its expanded
// moves replayed on the level, pushes in upper case, in playing order, live orientation (turn it
// with transformMoves for the orientation on screen). Empty when the index names no solution.
std::string keptSolutionText(Level& level, int solutionIndex);

} // namespace tek
