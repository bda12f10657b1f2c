// StateFileLevel: a level read from a solution state file, keeping its FILE, LEVEL, MOVES and
// ORIENTATION.
#pragma once

#include "core/level/level.h"

#include <string>

namespace tek {

class StateFileLevel : public SokobanLevel {
public:
    StateFileLevel() = default;
    ~StateFileLevel() override;

    // Keeps "FILE" (text), "LEVEL" (decimal value of the text, 0 when it has none), "MOVES"
    // (text) and "ORIENTATION" (a transformation id 0..7; any other value is ignored); other keys
    // are ignored.
    void onExtraKey(const std::string& key, const std::string& value) override;

    const std::string& fileName() const { return m_fileName; }
    int levelNumber() const { return m_levelNumber; }
    const std::string& moves() const { return m_moves; }
    // The orientation the board was shown in when it was saved; -1 when the file names none.
    int orientation() const { return m_orientation; }

private:
    std::string m_fileName;
    int m_levelNumber = 0;
    std::string m_moves;
    int m_orientation = -1;
};

} // namespace tek
