// The solver's plain values: the position to solve, its settings, progress and result.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tek {

// A position to solve: a cell array with a border ring (cell bytes as in core/level/level.h) and
// the man's cell. Man bits in the array are ignored; the man is located by `manCell` only.
struct SolverInput {
    std::vector<std::uint8_t> cells;
    int width = 0;
    int height = 0;
    int manCell = 0;
};

struct SolverOptions {
    double seconds = 60.0;         // time limit of the whole solve
    std::int64_t memoryMiB = 1024; // bound of the search's tables, both searches together
    int threads = 2;               // searches run side by side (1 or 2)
};

// How a solve ended. `Unsolvable` means the search proved that no solution exists.
enum class SolverStatus { Solved, Unsolvable, Timeout, Memory, Cancelled, Invalid };

// The word the command-line tool prints for a status: "solved", "unsolved", "timeout", "memory",
// "cancelled", "invalid".
const char* solverStatusName(SolverStatus status);

// A snapshot of a running solve, reported about every 100 ms.
struct SolverProgress {
    std::uint64_t states = 0; // positions stored by all searches
    int depth = 0;            // pushes of the position expanded last
    double seconds = 0.0;     // time since the solve started
};

// What the caller can do while a solve runs: ask it to stop, and hear about its progress. The
// progress function is called from a search thread.
struct SolverControl {
    std::atomic<bool> cancel{false};
    std::function<void(const SolverProgress&)> onProgress;
};

// One push of a solution: the box's cell before the push and the direction (0 left, 1 right,
// 2 up, 3 down).
struct SolverPush {
    int boxCell = 0;
    int direction = 0;
};

struct SolverResult {
    SolverStatus status = SolverStatus::Invalid;
    std::vector<SolverPush> pushes; // the solution's pushes in order (Solved only)
    std::string moves;              // pushes joined by the man's shortest walks ("lurdLURD")
    std::uint64_t states = 0;       // positions stored
    double seconds = 0.0;           // time used
};

} // namespace tek
