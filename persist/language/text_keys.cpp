// The text keys: names, case-insensitive lookup and default texts.
#include "persist/language/text_keys.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tek {

namespace {

// The names of the text keys, indexed by key number. The position of a name here is the TextKey
// value that textKeyName returns it for and that findTextKey maps it back to. An entry may be
// added, removed or moved only together with the TextKey enumeration and with kDefaults, or every
// lookup past that point shifts by one. Lookup by name ignores ASCII case, and the static_assert
// below stops the build if two names differ only in case.
constexpr std::array<std::string_view, kTextKeyCount> kNames = {
    "OK",
    "Cancel",
    "solutions",
    "levels",
    "CollectionExportedNoSolutions",
    "SolvedLevelsExportedSolutions",
    "NonsolvedLevelsExported",
    "CollectionExportedSolutions",
    "ErrorExportingAllSolutions",
    "AllSolutionsExported",
    "SelectTextFileToExport",
    "SelectTextFileToImport",
    "Importing",
    "ImportingFile",
    "ImportLevelAtLine",
    "ErrorInSolution",
    "NoLevels",
    "ImportedResult",
    "SelectCbox",
    "ValidateCbox",
    "SelectFileToExportTo",
    "SelectCollection",
    "TekamoraState",
    "SelectTekamoraState",
    "ErrorSavingState",
    "SelectBMPfolder",
    "CantOpenFile",
    "InvalidSokoFile",
    "InvlidSokoLevelNoMan",
    "InvlidSokoLevelNboxNTarget",
    "UnsupportedSokoLevel",
    "of",
    "SelectPlayer",
    "NoFileCreateNew",
    "OlderFileConvert",
    "SolutionPlayed",
    "Congratulations",
    "trivial",
    "NotSolved",
    "TextFileToImport",
    "TextFileToExport",
    "XSokobanFiles",
    "TextFiles",
    "AllFiles",
    "SolutionInfoFile",
    "OldPlrFiles",
    "SokobanCollections",
    "ErrorExportingFmt",
    "NotRecording",
    "WebHashCode",
    "Folder",
    "Select",
    "menuUninstaill",
    "menuOptions",
    "menuPushPathOptimize",
    "menuNumSolutions",
    "menuStayOnTop",
    "menuImportSolutions",
    "menuExportAllSolutions",
    "menuExportLevelsOnly",
    "menuExportSolvedLevels",
    "menuExportNonSolvedLevels",
    "menuExportCollection",
    "menuAbout",
    "mainLevel",
    "mainXformBtn",
    "mainIstantMoveBtn",
    "mainCollectionBtn",
    "mainPlayer",
    "mainPushes",
    "mainMoves",
    "mainInlines",
    "mainBoxChange",
    "mainSteps",
    "mainResult",
    "Uninstall",
    "Uninstall1",
    "Uninstall2",
    "AboutBox",
    "TransformationsBox",
    "xformOriginal",
    "xformHmirror",
    "xformVmirror",
    "xformRotate180",
    "xformMirrorD1",
    "xformLeftRotated",
    "xformRightRotated",
    "xformMirrorD2",
    "xformText1",
    "xformKeepXform",
    "xformUpMirror",
    "xformShrinkSize",
    "xformUse4Export",
    "xformText2",
    "OptimizeBox",
    "optimizeWeights",
    "optimizePushes",
    "optimizeMoves",
    "optimizeInline",
    "optimizeFormula",
    "optimizePushesX",
    "optimizeMovesX",
    "optimizeInlineX",
    "optimizeCountPushes",
    "optimizeUseWights",
    "OptionsBox",
    "optSkinF3",
    "optSkinF4",
    "optSkinF5",
    "optSkinF6",
    "optSkinF7",
    "optSkinF8",
    "optBrowseBtn",
    "optPutSkinNet",
    "optAutoShrink",
    "optAutoEnlarge",
    "optOutsideCells",
    "optTitleText",
    "optLmouse",
    "optMmouse",
    "optRmouse",
    "optPushableSelection",
    "optNoAutoSelect",
    "optOnlyOnTarget",
    "optAlwaysAutoselect",
    "optWriteLvlNumbers",
    "optNoLevelNumber",
    "optLevelNumberBefore",
    "optLevelNumberAfter",
    "optMWheelRedo",
    "optPushAsMove",
    "optMWheelUndo",
    "optLoadLastPlayer",
    "optShowHints",
    "optUseUnderscoreinRLE",
    "optShowNonPushable",
    "optSingleLineSolutionEx",
    "optGoThroughBoxes",
    "optSingleLineSolutionCopy",
    "optMouseSupport",
    "optRequireBoxEqTrg",
    "optSolutionAtLeastOne",
    "optSolution1boxNoSave",
    "optSolutionNoSaveInvalid",
    "optShowDirChangeIM",
    "optShowLevelSize",
    "optAutoSaveMoves",
    "optSavePasted",
    "optCBuseSkin",
    "optCBuseSkinColor",
    "optCBuseDialogColor",
    "optCBselectMovePerson",
    "optCBshowPushableTargets",
    "optCBshowPushableAlways",
    "optCBundo",
    "optCBredo",
    "optCBshowPushableAlwaysButMan",
    "NumSolutionsBox",
    "NumSolBestPush",
    "NumSolBestMove",
    "NumSolBestInline",
    "NumSolBestChanges",
    "NumSolBestSteps",
    "version",
    "MouseManCannotReach",
    "MouseBoxCannotReach",
    "menuNextMismatch",
};

// The built-in default texts, indexed by the same key numbers as kNames. The leading comment of
// each entry gives its number and key name and must stay in step with kNames. Placeholders %1% to
// %9% are filled by substituteArguments with the arguments in order. A '%' not followed by a digit
// from 1 to 9 and another '%' passes through unchanged, so "%", "%%" and "%r" in the export
// prompts and option texts remain literal text for the code that shows them.
constexpr std::array<std::string_view, kTextKeyCount> kDefaults = {
    /* 0 OK */ "OK",
    /* 1 Cancel */ "Cancel",
    /* 2 solutions */ "solutions",
    /* 3 levels */ "levels",
    /* 4 CollectionExportedNoSolutions */ "Collection levels (without solutions) exported!",
    /* 5 SolvedLevelsExportedSolutions */ "Solved levels (with solutions) exported!",
    /* 6 NonsolvedLevelsExported */ "Nonsolved levels exported!",
    /* 7 CollectionExportedSolutions */ "Collection levels (with solutions) exported!",
    /* 8 ErrorExportingAllSolutions */ "Error exporting all solutions!",
    /* 9 AllSolutionsExported */ "All solutions exported!",
    /* 10 SelectTextFileToExport */ "Select text file to export to (% not supported)",
    /* 11 SelectTextFileToImport */ "Select text file to import",
    /* 12 Importing */ "Importing",
    /* 13 ImportingFile */ "Importing file",
    /* 14 ImportLevelAtLine */ "Importing level at line",
    /* 15 ErrorInSolution */ "Error in solution (line %1%) for level starting at line %2%",
    /* 16 NoLevels */
    "No levels!!!\nPlease use only a file created by Tekamora export!\nTo import a 'solution to a "
    "single level' please use copy/paste.",
    /* 17 ImportedResult */ "Total %1% levels in a file. Imported %2% solutions for %3% levels!",
    /* 18 SelectCbox */ "*** select ***",
    /* 19 ValidateCbox */ "*** validate ***",
    /* 20 SelectFileToExportTo */ "Select text file to export to (use % to split, %% to xsb & xht)",
    /* 21 SelectCollection */ "Select collection",
    /* 22 TekamoraState */ "Tekamora solution state",
    /* 23 SelectTekamoraState */ "Select solution state",
    /* 24 ErrorSavingState */ "Can not save solution state in ",
    /* 25 SelectBMPfolder */ "Select BMP folder",
    /* 26 CantOpenFile */ "Can not open file",
    /* 27 InvalidSokoFile */ "Invalid file with sokoban levels!",
    /* 28 InvlidSokoLevelNoMan */ "Invalid sokoban level %1% (lines %2% - %3%) no person!",
    /* 29 InvlidSokoLevelNboxNTarget */
    "Invalid sokoban level %1% (lines %2% - %3%)\nnumber of boxes != number targets!",
    /* 30 UnsupportedSokoLevel */
    "Unsupported sokoban level %1% (lines %2% - %3%) too many persons!",
    /* 31 of */ "of",
    /* 32 SelectPlayer */ "Select player",
    /* 33 NoFileCreateNew */ "There is no player file <%1%>.\nCreate a new player?",
    /* 34 OlderFileConvert */ "File <%1%> is older version!\n Convert it?",
    /* 35 SolutionPlayed */ " Solution played!",
    /* 36 Congratulations */ " Congratulations",
    /* 37 trivial */ " trivial",
    /* 38 NotSolved */ " Not solved",
    /* 39 TextFileToImport */ "Text file to import",
    /* 40 TextFileToExport */ "Text file to export",
    /* 41 XSokobanFiles */ "XSokoban files",
    /* 42 TextFiles */ "Text files",
    /* 43 AllFiles */ "All Files",
    /* 44 SolutionInfoFile */ "Solution info file",
    /* 45 OldPlrFiles */ "Old version PLR files",
    /* 46 SokobanCollections */ "Sokoban collections",
    /* 47 ErrorExportingFmt */ "Error exporting %1% in %2%",
    /* 48 NotRecording */ "Not recording",
    /* 49 WebHashCode */ "WEB hash code is %1%\nCopy hash code (as URL) to clipboard?",
    /* 50 Folder */ "Folder",
    /* 51 Select */ "Select",
    /* 52 menuUninstaill */ "&Uninstall",
    /* 53 menuOptions */ "&Options",
    /* 54 menuPushPathOptimize */ "&Push path optimize",
    /* 55 menuNumSolutions */ "Set number of p&reserved solutions",
    /* 56 menuStayOnTop */ "Stay on &Top",
    /* 57 menuImportSolutions */ "&Import solutions",
    /* 58 menuExportAllSolutions */ "&Export all solutions",
    /* 59 menuExportLevelsOnly */ "Export collection: &levels only",
    /* 60 menuExportSolvedLevels */ "Export collection: &solved levels",
    /* 61 menuExportNonSolvedLevels */ "Export collection: &nonsolved levels",
    /* 62 menuExportCollection */ "Export collection: &all",
    /* 63 menuAbout */ "A&bout Tekamora...",
    /* 64 mainLevel */ "Level:",
    /* 65 mainXformBtn */ "O",
    /* 66 mainIstantMoveBtn */ "IM",
    /* 67 mainCollectionBtn */ "Collection:",
    /* 68 mainPlayer */ "Player:",
    /* 69 mainPushes */ "Push: ",
    /* 70 mainMoves */ "Move: ",
    /* 71 mainInlines */ "In-line: ",
    /* 72 mainBoxChange */ "Change: ",
    /* 73 mainSteps */ "ShStep: ",
    /* 74 mainResult */ "Solution: ",
    /* 75 Uninstall */ "Uninstall",
    /* 76 Uninstall1 */ "If you press OK the program will clear its settings in:",
    /* 77 Uninstall2 */ "To completely uninstall it - just remove executable.",
    /* 78 AboutBox */ "About Tekamora",
    /* 79 TransformationsBox */ "Select transformation",
    /* 80 xformOriginal */ "Original (unchanged)",
    /* 81 xformHmirror */ "Horizontally mirrored",
    /* 82 xformVmirror */ "Vertically mirrored",
    /* 83 xformRotate180 */ "Rotated 180 degrees",
    /* 84 xformMirrorD1 */ "Mirror '\\'",
    /* 85 xformLeftRotated */ "Left Rotated",
    /* 86 xformRightRotated */ "Right rotated",
    /* 87 xformMirrorD2 */ "Mirror '/'",
    /* 88 xformText1 */ "You can use shift arrows to rotate and mirror",
    /* 89 xformKeepXform */ "Keep transformation",
    /* 90 xformUpMirror */ "Shift-Up arrow = Vertical mirror",
    /* 91 xformShrinkSize */ "Shrink size after rotation",
    /* 92 xformUse4Export */ "Use transformation for export",
    /* 93 xformText2 */
    "Note: Options dialog (other options) is activated from system menu (press alt-space or click "
    "with mouse on programs top left corner).",
    /* 94 OptimizeBox */ "Push path optimization",
    /* 95 optimizeWeights */ "Optimization weights",
    /* 96 optimizePushes */ "Pushes:",
    /* 97 optimizeMoves */ "Moves:",
    /* 98 optimizeInline */ "Inline:",
    /* 99 optimizeFormula */ "Optimization formula is:",
    /* 100 optimizePushesX */ "pushes*",
    /* 101 optimizeMovesX */ "+ moves*",
    /* 102 optimizeInlineX */ "+ inline*",
    /* 103 optimizeCountPushes */ "Count push as push + move (for optimization)",
    /* 104 optimizeUseWights */ "Use weights (if not use default values: 100, 0, 0)",
    /* 105 OptionsBox */ "Options",
    /* 106 optSkinF3 */ "F3 - skin:",
    /* 107 optSkinF4 */ "F4 - skin:",
    /* 108 optSkinF5 */ "F5 - skin:",
    /* 109 optSkinF6 */ "F6 - skin:",
    /* 110 optSkinF7 */ "F7 - skin:",
    /* 111 optSkinF8 */ "F8 - skin:",
    /* 112 optBrowseBtn */ "Browse",
    /* 113 optPutSkinNet */
    "Show grid in a level (Ctrl-Fx for opposite, where x is the funckey number)",
    /* 114 optAutoShrink */ "Auto shrink size if level is smaller",
    /* 115 optAutoEnlarge */ "Auto enlarge size if level is bigger",
    /* 116 optOutsideCells */ "How to paint squares outside of the level:",
    /* 117 optTitleText */
    "Level size string to show (use %r, %c, %b, %t)\nr - row, c - column, b - box, t - target",
    /* 118 optLmouse */ "Left mouse:",
    /* 119 optMmouse */ "Middle mouse:",
    /* 120 optRmouse */ "Right mouse:",
    /* 121 optPushableSelection */ "Pushable autoselection",
    /* 122 optNoAutoSelect */ "No autoselect",
    /* 123 optOnlyOnTarget */ "Only on target",
    /* 124 optAlwaysAutoselect */ "Autoselect always",
    /* 125 optWriteLvlNumbers */ "Write level number (export)",
    /* 126 optNoLevelNumber */ "Do not write level number",
    /* 127 optLevelNumberBefore */ "Write level number before level",
    /* 128 optLevelNumberAfter */ "Write level number after level",
    /* 129 optMWheelRedo */ "Use mouse wheel for redo",
    /* 130 optPushAsMove */ "Count push as push + move",
    /* 131 optMWheelUndo */ "Use mouse wheel for undo",
    /* 132 optLoadLastPlayer */ "Load last player on start",
    /* 133 optShowHints */ "Show hints (toggle with F9)",
    /* 134 optUseUnderscoreinRLE */ "Use '_' for Ctrl-Alt-L, Ctrl-Shift-L, Ctrl-M ('-' otherwise)",
    /* 135 optShowNonPushable */ "Show non pushable boxes (mouse)",
    /* 136 optSingleLineSolutionEx */ "Put \"Solution:\" on a single line (export)",
    /* 137 optGoThroughBoxes */ "Go through boxes (if possible)",
    /* 138 optSingleLineSolutionCopy */ "Put \"Solution:\" on a single line (Ctrl-L)",
    /* 139 optMouseSupport */ "Mouse support (disable for kids)",
    /* 140 optRequireBoxEqTrg */ "Require number of boxes = number of targets",
    /* 141 optSolutionAtLeastOne */ "Solution should have at least one push",
    /* 142 optSolution1boxNoSave */ "Do not save solutions for 1 box levels",
    /* 143 optSolutionNoSaveInvalid */ "Do not save solutions for incorrect levels",
    /* 144 optShowDirChangeIM */ "Show dir change during IM",
    /* 145 optShowLevelSize */ "Show level size (in title)",
    /* 146 optAutoSaveMoves */ "Autosave moves on exit",
    /* 147 optSavePasted */ "Save pasted solutions",
    /* 148 optCBuseSkin */ "Use skin",
    /* 149 optCBuseSkinColor */ "Use skin color",
    /* 150 optCBuseDialogColor */ "Use dialog color",
    /* 151 optCBselectMovePerson */ "Select/Move person",
    /* 152 optCBshowPushableTargets */ "Show pushable (targets only)",
    /* 153 optCBshowPushableAlways */ "Show pushable (always)",
    /* 154 optCBundo */ "Undo",
    /* 155 optCBredo */ "Redo",
    /* 156 optCBshowPushableAlwaysButMan */ "Show pushable (always but man)",
    /* 157 NumSolutionsBox */ "Select number of preserved solutions",
    /* 158 NumSolBestPush */ "Best push solutions:",
    /* 159 NumSolBestMove */ "Best move solutions:",
    /* 160 NumSolBestInline */ "Best inline solutions:",
    /* 161 NumSolBestChanges */ "Best changes solutions:",
    /* 162 NumSolBestSteps */ "Best steps solutions:",
    /* 163 version */ "",
    /* 164 MouseManCannotReach */ "Cannot walk there",
    /* 165 MouseBoxCannotReach */ "Cannot push there",
    /* 166 menuNextMismatch */ "Next level where boxes and targets &differ",
};

// The same ASCII folding as in the loader, made constexpr here so that it can run while kSorted is
// built and while the static_assert is checked during compilation.
constexpr char foldCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Three-way comparison ignoring ASCII case; bytes compare as unsigned.
constexpr int compareFolded(std::string_view a, std::string_view b) {
    // Compares only over the shorter length in the loop. When one name is a prefix of the other,
    // the shorter one sorts first, so "Uninstall" comes before "Uninstall1".
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Folding to lower case puts '_' (0x5F) below every letter. Because the sort and the
        // search both use this one function, the order they see is always the same.
        const auto ca = static_cast<unsigned char>(foldCase(a[i]));
        const auto cb = static_cast<unsigned char>(foldCase(b[i]));
        // For example, "of" against "OK": 'o' equals 'o', then 'f' is below 'k', so the result is
        // -1.
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // Reached only when the shorter name is a prefix of the longer. "OK" against "ok" arrives here
    // with equal sizes and returns 0.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Key numbers ordered by folded name, for the binary search.
constexpr std::array<std::uint8_t, kTextKeyCount> kSorted = [] {
    // std::uint8_t holds each key number only while there are at most 256 keys. A larger
    // kTextKeyCount would store the numbers modulo 256 and make the search return wrong keys.
    std::array<std::uint8_t, kTextKeyCount> order{};
    for (int i = 0; i < kTextKeyCount; ++i)
        order[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    // std::sort is constexpr from C++20 on, so the whole order is computed during compilation and
    // costs nothing at run time. No two names can compare equal here, because the assertion below
    // rejects that case.
    std::sort(order.begin(), order.end(), [](std::uint8_t a, std::uint8_t b) {
        return compareFolded(kNames[a], kNames[b]) < 0;
    });
    return order;
}();

// After the sort, names that fold to the same text sit next to each other, so checking each
// adjacent pair finds every duplicate.
constexpr bool namesAreDistinct() {
    for (std::size_t i = 1; i < kSorted.size(); ++i)
        if (compareFolded(kNames[kSorted[i - 1]], kNames[kSorted[i]]) == 0)
            return false;
    return true;
}
// Two names equal apart from case would make findTextKey's answer depend on where the search
// happens to land, so the build stops instead.
static_assert(namesAreDistinct(), "two text keys differ only in case");

} // namespace

// Turns a number read from storage or from a file into a key. Negative numbers and numbers from
// kTextKeyCount upwards give nullopt, e.g. -1 or kTextKeyCount itself.
std::optional<TextKey> textKeyFromNumber(int number) {
    if (number < 0 || number >= kTextKeyCount)
        return std::nullopt;
    return static_cast<TextKey>(number);
}

// No range check is made: key must be a real enumerator below kTextKeyCount, as the keys produced
// by textKeyFromNumber and findTextKey are.
std::string_view textKeyName(TextKey key) {
    return kNames[static_cast<std::size_t>(key)];
}

// Binary search over kSorted with the same folding that built it, so "cancel", "CANCEL" and
// "Cancel" all find the key named "Cancel". An unknown name gives nullopt after about log2 of the
// key count comparisons.
std::optional<TextKey> findTextKey(std::string_view name) {
    std::size_t low = 0;
    // high is one past the last candidate. The range [low, high) shrinks on every pass until it is
    // empty or a match is found.
    std::size_t high = kSorted.size();
    while (low < high) {
        // Written as low plus half the width, so the midpoint always lies inside [low, high).
        const std::size_t mid = low + (high - low) / 2;
        // The stored name is compared against the wanted one. A negative result means the stored
        // name sorts lower, so a match can only lie above mid, and the search continues from mid +
        // 1.
        const int order = compareFolded(kNames[kSorted[mid]], name);
        if (order == 0)
            return static_cast<TextKey>(kSorted[mid]);
        if (order < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return std::nullopt;
}

// Like textKeyName, this indexes without a check, so callers must pass only valid keys.
std::string_view defaultText(TextKey key) {
    return kDefaults[static_cast<std::size_t>(key)];
}

} // namespace tek
