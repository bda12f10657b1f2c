// DeadlockWatch: the judgement of the position on screen and when it is made again.
#include "ui/deadlock/deadlock_watch.h"

#include <algorithm>

namespace tek {

namespace {

// The bits that make the board itself (walls and targets); boxes and marks are left out.
bool sameBoard(const std::vector<Cell>& a, const std::vector<Cell>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t cell = 0; cell < a.size(); ++cell) {
        if (((a[cell] ^ b[cell]) & (kWallBit | kTargetBit)) != 0)
            return false;
    }
    return true;
}

std::string kindText(DeadlockKind kind) {
    std::string text(deadlockKindName(kind));
    std::replace(text.begin(), text.end(), '-', ' ');
    return text;
}

// The new cell of the one box that moved from `before` to `after`, or -1 when none or more moved.
int pushedBoxBetween(const std::vector<Cell>& before, const std::vector<Cell>& after) {
    int gone = -1;
    int came = -1;
    for (std::size_t cell = 0; cell < after.size(); ++cell) {
        const bool was = (before[cell] & kBoxBit) != 0;
        const bool is = (after[cell] & kBoxBit) != 0;
        if (was == is)
            continue;
        int& slot = was ? gone : came;
        if (slot >= 0)
            return -1; // more than one box moved
        slot = static_cast<int>(cell);
    }
    return gone >= 0 ? came : -1;
}

} // namespace

void DeadlockWatch::setWarnings(bool on) {
    if (on == m_warnings)
        return;
    m_warnings = on;
    m_cells.clear(); // judge again (or drop the marks) at once
    m_verdict = {};
    positionChanged();
    m_host.deadlockShown();
}

void DeadlockWatch::setShowDeadSquares(bool on) {
    if (on == m_showDeadSquares)
        return;
    m_showDeadSquares = on;
    m_host.deadlockShown();
}

void DeadlockWatch::startLevel(const Level* level) {
    m_level = level;
    m_cells.clear();
    m_width = 0;
    const bool wasShown = m_verdict.deadlocked();
    m_verdict = {};
    if (level != nullptr && m_detector.prepare(level->cells(), level->width(), level->height())) {
        m_cells = level->cells();
        m_width = level->width();
    } else {
        m_detector = DeadlockDetector();
    }
    if (wasShown || m_showDeadSquares)
        m_host.deadlockShown();
}

int DeadlockWatch::singlePushedBox() const {
    return pushedBoxBetween(m_cells, m_level->cells());
}

void DeadlockWatch::positionChanged() {
    if (m_level == nullptr)
        return;
    const std::vector<Cell>& cells = m_level->cells();
    if (!m_cells.empty() && cells == m_cells)
        return; // the man walked, or nothing happened
    if (!sameBoard(cells, m_cells) || m_level->width() != m_width) {
        // a new orientation: the board is prepared again and judged whole
        m_width = m_level->width();
        if (!m_detector.prepare(cells, m_level->width(), m_level->height()))
            m_detector = DeadlockDetector();
        m_cells.clear();
    }
    const int pushed = m_cells.empty() || m_verdict.deadlocked() ? -1 : singlePushedBox();
    m_cells = cells;
    judge(pushed);
}

void DeadlockWatch::judge(int pushedBox) {
    DeadlockVerdict verdict;
    if (m_warnings && m_detector.prepared())
        verdict = m_detector.judge(m_cells, m_level->manCell(), pushedBox);
    const bool changed = verdict.kind != m_verdict.kind || verdict.boxes != m_verdict.boxes;
    m_verdict = std::move(verdict);
    if (changed)
        m_host.deadlockShown();
}

std::string DeadlockWatch::message() const {
    if (!m_verdict.deadlocked())
        return {};
    return "Deadlock (" + kindText(m_verdict.kind) + "): this level can no longer be solved";
}

std::string DeadlockWatch::shortMessage() const {
    if (!m_verdict.deadlocked())
        return {};
    return "Deadlock: " + kindText(m_verdict.kind);
}

} // namespace tek
