// The main window's key handler: every key of the window reaches it before any control, the
// key map decides, and the commands run here.
#include "core/level/transform.h"
#include "persist/exchange/solution_state.h"
#include "persist/language/text_registry.h"
#include "ui/browser/window_browser.h"
#include "ui/clipboard/clipboard_commands.h"
#include "ui/clipboard/session_paste_target.h"
#include "ui/help/help_window.h"
#include "ui/input/path_timing_run.h"
#include "ui/platform/qt_text.h"
#include "ui/window/main_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QUrl>

namespace tek {

namespace {

// The version named in the level web page's address.
constexpr std::string_view kWebVersion = "1.332";

// "TestCycles" as it is now: the store reads its file again first, so that a value edited while
// the game runs counts at the next F3.
int currentTestCycles(SettingsStore& store) {
    // The file is read again on each call, so a value edited while the game runs counts at the
    // next F3; a missing value reads as 0 before it is bounded.
    store.reload();
    return boundedTestCycles(store.readNumber("", "TestCycles", 0));
}

// The digit of the main row a key event came from (-1 for none), by the key's place.
int mainRowDigitOf(const QKeyEvent& key) {
    // Worked out once, on the first key that asks for a digit, from the platform's name; every
    // later key reuses the same scheme.
    static const KeyCodeScheme scheme =
        keyCodeSchemeOf(QGuiApplication::platformName().toStdString());
    // The key code, the keypad flag and both native codes are passed together, and the scheme
    // decides which of them marks the key's place.
    return mainRowDigit(key.key(), key.modifiers().testFlag(Qt::KeypadModifier),
                        key.nativeScanCode(), key.nativeVirtualKey(), scheme);
}

} // namespace

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only presses and releases are looked at; every other event goes on through the base class
    // unchanged.
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys meant for widgets of another top-level window (a dialog or a separate window) are never
    // handled here.
    if (widget == nullptr || widget->window() != this)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers();
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    const bool shift = mods.testFlag(Qt::ShiftModifier);
    // The speed keys are updated on presses and releases alike, so letting go of Ctrl or Shift
    // reaches the session even though releases go on unhandled.
    m_session.setSpeedKeys(ctrl, shift);
    // After the speed keys, a release needs nothing more; returning false lets the control that
    // has it see it as usual.
    if (type == QEvent::KeyRelease)
        return false;
    KeyPress press;
    press.key = key->key();
    press.ctrl = ctrl;
    press.shift = shift;
    press.alt = mods.testFlag(Qt::AltModifier);
    press.keypad = mods.testFlag(Qt::KeypadModifier);
    press.mainRowDigit = mainRowDigitOf(*key);
    KeyContext context = keyContext();
    // Only F3 reads the settings file; for every other key the context keeps the 0 that keyContext
    // sets.
    if (press.key == Qt::Key_F3)
        context.testCycles = currentTestCycles(*m_store);
    // translateKey decides from the key and the context alone; everything that changes the window
    // happens below.
    const KeyAction action = translateKey(press, context);
    if (action.command == KeyCommand::NotMine) {
        // A key the table does not claim stays with its control unless the action asks for the
        // board; a key already at the strip is left alone, which also stops a resent key from
        // being sent again.
        if (!action.focusBoard || watched == &m_strip)
            return false;
        // A key outside the table leaves the control that had it (a closed list would load
        // another collection or player): the focus goes to the strip, which gets the key.
        m_strip.setFocus();
        // The key is delivered to the strip at once, inside this call, and then counts as handled
        // here.
        QCoreApplication::sendEvent(&m_strip, event);
        return true;
    }
    // Focus moves before the command runs, so a command that sets focus itself has the last word.
    if (action.focusBoard)
        m_strip.setFocus();
    runKeyCommand(action);
    // Every key the table claims is consumed, including Nothing, so no control sees it as well.
    return true;
}

KeyContext MainWindow::keyContext() const {
    KeyContext context;
    // A snapshot of what translateKey may depend on: the mode, whether a collection and a level
    // are loaded, the bookmark slots in use and where the focus is.
    context.mode = modeValue(m_session.mode());
    context.hasCollection = m_collection != nullptr;
    context.hasLevel = m_level != nullptr;
    context.bookmarkSlots = m_bookmarks.setSlots();
    context.testCycles = 0; // read fresh for F3 only (eventFilter)
    context.useUpArrowAsVmirror = m_settings.useUpArrowAsVmirror != 0;
    const QWidget* focus = QApplication::focusWidget();
    // A combo box counts as open only while its popup view is visible; a focused but closed list
    // falls to Other.
    const auto isOpen = [](const QComboBox& list) { return list.view()->isVisible(); };
    if (focus == &m_levelEdit)
        context.focus = KeyFocus::LevelField;
    else if ((focus == &m_collectionList && isOpen(m_collectionList)) ||
             (focus == &m_solutionList && isOpen(m_solutionList)))
        context.focus = KeyFocus::OpenList;
    else if (focus == nullptr || focus == &m_strip || focus == this || focus == &m_boardView ||
             m_boardView.isAncestorOf(focus))
        context.focus = KeyFocus::Board;
    else
        context.focus = KeyFocus::Other;
    return context;
}

void MainWindow::runKeyCommand(const KeyAction& action) {
    using C = KeyCommand;
    switch (action.command) {
    // NotMine and Nothing have no command to run here.
    case C::NotMine:
    case C::Nothing:
        break;
    case C::FocusCollectionList:
    case C::FocusPlayerList: {
        QComboBox& list =
            action.command == C::FocusCollectionList ? m_collectionList : m_playerList;
        // A list that is not visible is neither focused nor opened.
        if (list.isVisible()) {
            list.setFocus();
            list.showPopup();
        }
        break;
    }
    case C::StoreBookmark:
        // The bookmark keeps the level field's 1-based number and the current collection;
        // jumpToBookmark subtracts 1 again.
        m_bookmarks.store(action.value, levelFieldNumber(), m_collection);
        break;
    case C::JumpToBookmark:
        jumpToBookmark(action.value);
        break;
    case C::NextLevelIfSolved:
        // The field's number is 1-based, so it is already the next level's index: field 5 of 10
        // goes to index 5, the sixth level; field 10 of 10 goes nowhere.
        if (isSolvedMode() && m_collection && levelFieldNumber() < levelCount())
            goToLevel(levelFieldNumber());
        break;
    case C::Restart:
        m_session.restartLevel(action.shift);
        break;
    case C::Move:
        m_session.queueMove(static_cast<char>(action.value));
        break;
    case C::RelativeTransform:
        // The letter's code is composed with the current transformation, and the result is applied
        // as an absolute code, so the letter acts relative to the board as shown.
        applyTransformation(composeTransforms(
            m_transformation, transformCodeOfLetter(static_cast<char>(action.value))));
        break;
    case C::AbsoluteTransform:
        applyTransformation(action.value);
        break;
    case C::StepLevel:
        stepLevel(action.value, action.shift, action.alt);
        break;
    case C::StepLevelField:
        m_levelSpin.step(action.value);
        break;
    case C::FirstLevel:
        goToLevel(0);
        break;
    case C::LastLevel:
        // goToLevel clamps the index into the collection and does nothing without a collection.
        goToLevel(levelCount() - 1);
        break;
    case C::Redo:
        m_session.redoKey(action.ctrl, action.shift);
        break;
    case C::Undo:
        m_session.undoGroup();
        break;
    case C::Replay:
        m_session.replaySolution(action.ctrl, action.shift, action.alt);
        break;
    default:
        // Every command this switch does not name is passed to runOtherKeyCommand.
        runOtherKeyCommand(action);
        break;
    }
}

// The commands that only keys start: clipboard, state files, labels, skins, hints, the web page
// and the timing diagnostic.
void MainWindow::runOtherKeyCommand(const KeyAction& action) {
    using C = KeyCommand;
    switch (action.command) {
    case C::Solve:
        solverCommands().solve();
        break;
    case C::Hint:
        solverCommands().hint();
        break;
    case C::CopyMoves:
        // The copy gets the history, the redo moves, the Alt flag and the kept solution selected
        // in the list in the current orientation, or an empty text when no level is loaded.
        showNotice(copiedMovesNotice(
            copyMoves(m_session.history().history, m_session.history().redo, action.alt,
                      m_level ? shownSolutionText(*m_level->origin(), m_solutionIndices,
                                                  selectedSolution(), m_transformation)
                              : std::string(),
                      *m_prompter)));
        break;
    case C::PasteText: {
        // In a mode where pasting is refused, only the notice is shown and nothing is pasted.
        if (const std::string refused = pasteRefusedNotice(m_session.mode()); !refused.empty()) {
            showNotice(refused);
            break;
        }
        SessionPasteTarget target(m_session, m_loadedSolution,
                                  [this](const std::string& text) { openCollectionText(text); });
        std::string notice;
        pasteFromClipboard(target, action.shift, action.alt, *m_prompter, &notice);
        showNotice(notice);
        break;
    }
    case C::CopyLevel:
        copyLevelToClipboard(action.value);
        break;
    case C::SaveState:
        saveStateFile();
        break;
    case C::LoadState:
        loadStateFile();
        break;
    case C::Labels:
        switchLabels(action.value);
        break;
    case C::LoadSkin:
        loadSkin(action.value, action.ctrl);
        break;
    case C::TimingDiagnostic:
        runTimingDiagnostic();
        break;
    case C::PushHints:
        switchPushHints();
        break;
    case C::BoxMarks:
        switchBoxMarks();
        break;
    case C::DeadSquares:
        switchDeadSquares();
        break;
    case C::WebPage:
        openLevelWebPage();
        break;
    case C::HashCode:
        showHashCode();
        break;
    case C::LevelBrowser:
        runLevelBrowser(*this);
        break;
    case C::Help:
        showHelpWindow(*this);
        break;
    // Commands that reach here without a case are ignored.
    default:
        break;
    }
}

// ---- bookmarks -----------------------------------------------------------------------------

void MainWindow::jumpToBookmark(int slot) {
    const Bookmark& bookmark = m_bookmarks.at(slot);
    // An unset slot does nothing.
    if (!bookmark.isSet())
        return;
    // Within the current collection only the level changes; the stored number is 1-based.
    if (bookmark.collection == m_collection) {
        goToLevel(bookmark.levelNumber - 1);
        return;
    }
    // The collection switched to is the one the next start reopens.
    const std::shared_ptr<Collection> collection = bookmark.collection;
    // Exactly one of the two settings names the collection: pasted text is kept in full and the
    // file name is cleared, or the file name is kept and the pasted text is cleared.
    if (collection->isFromText()) {
        m_store->writeText("", "levelPaste", collection->consumedText());
        m_store->writeText("", "collectionFname", "");
    } else {
        m_store->writeText("", "collectionFname", collection->fileName());
        m_store->writeText("", "levelPaste", "");
    }
    setCurrentCollection(collection, bookmark.levelNumber - 1);
}

// ---- paste ---------------------------------------------------------------------------------

void MainWindow::openCollectionText(const std::string& text) {
    CollectionLoadOptions options;
    options.fromText = true;
    options.appDir = collectionDirectory();
    options.boxesEqTargets = m_settings.boxesEqTargets != 0;
    // When loading fails, the current collection stays; a loaded one opens at its first level.
    if (std::shared_ptr<Collection> loaded = loadCollection(text, options, *m_prompter, *m_store))
        setCurrentCollection(std::move(loaded), 0);
}

// ---- copies and state files ----------------------------------------------------------------

void MainWindow::copyLevelToClipboard(int variant) {
    if (!m_level)
        return;
    LevelCopyInput input;
    input.level = m_level->origin();
    // The cells and the man are taken from the board as shown, in the current transformation,
    // while the level itself is the untransformed origin.
    input.currentCells = m_level->cells();
    input.currentMan = m_level->manCell();
    input.transformation = m_transformation;
    input.history = m_session.history().history;
    input.solved = isSolvedMode();
    const SolutionMetrics& c = m_session.counters();
    input.counters = GameCounters{c.pushes, c.moves, c.inlines, c.changes, c.steps};
    // Label mode 1 writes lettered columns, 2 numbered ones; any other mode writes none.
    input.labelFlags = m_boardView.labelMode() == 1   ? kWriteLetteredColumns
                       : m_boardView.labelMode() == 2 ? kWriteNumberedColumns
                                                      : 0;
    if (m_collection) {
        input.inCollection = true;
        input.collectionFile = m_collection->fileName();
        input.collectionName = m_collection->title();
        input.collectionAuthor = m_collection->author();
    }
    input.rleUnderscore = m_settings.rleUnderscore != 0;
    input.oneLineSolution = m_settings.oneLineSolution != 0;
    input.pushAddsMove = m_settings.pushAddsMove != 0;
    // The kept solutions are copied in the current orientation, like the board.
    input.solutions = copiedSolutions(*m_level->origin(), m_transformation);
    // The notice is shown only when the copy produced text.
    if (!copyLevel(input, static_cast<LevelCopyVariant>(variant), *m_prompter).empty())
        showNotice(copiedLevelNotice(static_cast<LevelCopyVariant>(variant)));
}

void MainWindow::saveStateFile() {
    if (!m_level)
        return;
    // Saving and loading share the dialog; the second argument is true here and false in
    // loadStateFile.
    const QString name = chooseStateFile(this, true, m_fileFolders, currentCollectionPath());
    // An empty name means the dialog was cancelled, and nothing is written.
    if (name.isEmpty())
        return;
    SolutionStateSource source;
    source.collectionFile = m_collection ? m_collection->fileName() : std::string();
    source.levelNumber = levelFieldNumber();
    source.level = m_level.get();
    source.moves = m_session.history().history;
    saveSolutionState(toStdString(name), source, *m_prompter);
}

void MainWindow::loadStateFile() {
    const QString name = chooseStateFile(this, false, m_fileFolders, currentCollectionPath());
    if (!name.isEmpty())
        openStateFile(name);
}

bool MainWindow::openStateFile(const QString& name) {
    CollectionLoadOptions options;
    options.appDir = collectionDirectory();
    options.boxesEqTargets = m_settings.boxesEqTargets != 0;
    LoadedSolutionState state =
        loadSolutionState(toStdString(name), options, *m_prompter, *m_store);
    if (!state.collection)
        return false;
    // Called before the level is shown, so that the kept game is not played in place of the
    // state's own moves.
    m_gameKeeper.skipNextRestore(); // the state's own moves are played instead
    setCurrentCollection(state.collection, state.levelIndex);
    // Orientation 0 is the untransformed board, so it needs no transformation.
    if (state.orientation > 0)
        applyTransformation(state.orientation);
    if (m_level && !state.moves.empty()) {
        // The state's moves are turned into the current orientation before they are queued;
        // keeping them as the loaded solution lets levelSolved recognise a game that only replayed
        // them.
        const std::string moves = m_level->transformMoves(state.moves, m_transformation);
        m_loadedSolution = moves;
        m_session.queuePath(moves);
    }
    return true;
}

// ---- view keys -----------------------------------------------------------------------------

void MainWindow::switchLabels(int mode) {
    const int current = m_boardView.labelMode();
    // Choosing the mode already shown turns labels off: mode 1 followed by 1 gives 0, while 1
    // followed by 2 gives 2.
    m_boardView.setLabelMode(current == mode ? 0 : mode);
}

void MainWindow::loadSkin(int n, bool gridReversal) {
    // The auto-shrink setting is passed to the view before loading, so the skin's new cell size
    // can shrink the window.
    m_boardView.setAutoShrink(m_settings.autoShrink != 0);
    m_boardView.loadSkin(n, gridReversal);
    const int inUse = m_boardView.skinInUse();
    // Only a skin in use from 1 to 6 is kept as the skin number; any other value leaves the
    // previous number.
    if (inUse >= 1 && inUse <= 6)
        m_skinNumber = inUse;
}

void MainWindow::switchPushHints() {
    m_settings.showPushHints = m_settings.showPushHints ? 0 : 1;
    Selection& selection = m_session.selection();
    // Only Sokoban levels build reach maps; for any other level the map is cleared.
    auto* sokoban = dynamic_cast<SokobanLevel*>(m_level.get());
    if (!m_settings.showPushHints || sokoban == nullptr) {
        selection.reachMap.clear();
    } else if (m_session.mode() == GameMode::manSelected && selection.cell > 0) {
        selection.reachMap =
            sokoban->manReachMap(selection.cell, m_settings.goThroughBoxes != 0, false);
    } else if (m_session.mode() == GameMode::boxSelected && selection.cell > 0) {
        selection.reachMap = sokoban->boxReachMap(selection.cell, m_settings.goThroughBoxes != 0);
    }
    // The selected cell's own entry is zeroed, so the square under the selection is not marked as
    // reachable.
    if (selection.hasReachMap() && selection.cell >= 0 &&
        selection.cell < static_cast<int>(selection.reachMap.size()))
        selection.reachMap[static_cast<std::size_t>(selection.cell)] = 0;
    updateDrawState();
}

void MainWindow::switchBoxMarks() {
    // Adding or taking away 2 flips the marks but keeps the low value: 0 becomes 2 and back, 1
    // becomes 3 and back.
    if (m_settings.boxHint < 2)
        m_settings.boxHint += 2;
    else
        m_settings.boxHint -= 2;
    // Values 2 and up show the marks.
    m_settings.showNonPushableMarks = m_settings.boxHint >= 2;
    updateDrawState();
}

// ---- the level web page and the hash code ---------------------------------------------------

std::string MainWindow::levelWebAddress(const std::string& hash) const {
    std::string base = m_store->readText("", kWebAddressValue, "");
    // Trailing slashes are dropped so the base works with or without them.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    // Without a base there is no address; callers take the empty string as unset.
    if (base.empty())
        return {};
    return base + "/levels/lvl" + hash + ".html?" + std::string(kWebVersion);
}

void MainWindow::openLevelWebPage() {
    if (!m_level)
        return;
    const std::string hash = m_level->origin()->webHashCode();
    // A level without a web hash has no page, and nothing happens.
    if (hash.empty())
        return;
    const std::string address = levelWebAddress(hash);
    if (address.empty()) {
        m_prompter->message("No address is set for the level web pages. Put the base address "
                            "(for example https://www.example.org) into the value \"" +
                            std::string(kWebAddressValue) + "\" of the settings (" +
                            settingsLocation() + ").");
        return;
    }
    QDesktopServices::openUrl(QUrl(toQString(address)));
}

void MainWindow::showHashCode() {
    if (!m_level)
        return;
    const std::string hash = m_level->origin()->webHashCode();
    if (hash.empty())
        return;
    // The address may be empty when no base is set; the offer is built from both.
    const HashCodeOffer offer = hashCodeOffer(hash, levelWebAddress(hash));
    // Only a Yes answer copies; Cancel or closing the question stops here.
    if (m_prompter->ask(offer.question, Prompter::Buttons::OkCancel) != Prompter::Answer::Yes)
        return;
    // The notice follows only a successful write to the clipboard.
    if (writeClipboardText(offer.copied, *m_prompter))
        showNotice(offer.notice);
}

// ---- the timing diagnostic -----------------------------------------------------------------

void MainWindow::runTimingDiagnostic() {
    if (!m_level)
        return;
    // Read again here as for F3, so an edited TestCycles counts.
    const int cycles = currentTestCycles(*m_store);
    const std::optional<PathTimingResult> result = runPathTiming(this, *m_level, cycles, m_store);
    // No result means no run finished, and no message is shown.
    if (result)
        m_prompter->message(pathTimingMessage(*result));
}

} // namespace tek
