// StateFileLevel: a level read from a solution state file, keeping its FILE, LEVEL and MOVES.
#pragma once

#include "core/level.h"

#include <string>

namespace tek {

class StateFileLevel : public SokobanLevel {
public:
    StateFileLevel() = default;
    ~StateFileLevel() override;

    // Keeps "FILE" (text), "LEVEL" (decimal value of the text, 0 when it has none) and "MOVES"
    // (text); other keys are ignored.
    void onExtraKey(const std::string& key, const std::string& value) override;

    const std::string& fileName() const { return m_fileName; }
    int levelNumber() const { return m_levelNumber; }
    const std::string& moves() const { return m_moves; }

private:
    std::string m_fileName;
    int m_levelNumber = 0;
    std::string m_moves;
};

} // namespace tek
