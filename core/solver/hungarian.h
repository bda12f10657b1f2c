// One augmenting search of the Hungarian method, shared by the matchings of boxes to targets
// (AssignmentBound) and of boxes to their start cells (PullBound).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tek {

// The scratch of one augmenting search, sized n + 1 (columns counted from 1, column 0 the
// search's start).
struct HungarianScratch {
    std::vector<std::int64_t> minv;
    std::vector<int> way;
    std::vector<char> used;

    void resize(std::size_t columns) {
        minv.assign(columns, 0);
        way.assign(columns, 0);
        used.assign(columns, 0);
    }
};

// Augments `row`, whose column is free, in an n x n matching: `lineOf(i)` gives row i's costs by
// column. u and v stay feasible (u[i] + v[j] <= cost) and tight on the matched pairs; p[j] is the
// row matched to column j.
template <typename LineOf>
void hungarianAugment(int n, int row, LineOf lineOf, HungarianScratch& s,
                      std::vector<std::int64_t>& u, std::vector<std::int64_t>& v,
                      std::vector<int>& p) {
    constexpr std::int64_t kHuge = std::int64_t{1} << 60;
    std::fill(s.minv.begin(), s.minv.end(), kHuge);
    std::fill(s.used.begin(), s.used.end(), 0);
    p[0] = row;
    int j0 = 0;
    do {
        s.used[static_cast<std::size_t>(j0)] = 1;
        const int i0 = p[static_cast<std::size_t>(j0)];
        const std::int64_t* line = lineOf(i0);
        std::int64_t delta = kHuge;
        int j1 = 0;
        for (int j = 1; j <= n; ++j) {
            const std::size_t js = static_cast<std::size_t>(j);
            if (s.used[js])
                continue;
            const std::int64_t cur = line[j] - u[static_cast<std::size_t>(i0)] - v[js];
            if (cur < s.minv[js]) {
                s.minv[js] = cur;
                s.way[js] = j0;
            }
            if (s.minv[js] < delta) {
                delta = s.minv[js];
                j1 = j;
            }
        }
        for (int j = 0; j <= n; ++j) {
            const std::size_t js = static_cast<std::size_t>(j);
            if (s.used[js]) {
                u[static_cast<std::size_t>(p[js])] += delta;
                v[js] -= delta;
            } else {
                s.minv[js] -= delta;
            }
        }
        j0 = j1;
    } while (p[static_cast<std::size_t>(j0)] != 0);
    do {
        const int j1 = s.way[static_cast<std::size_t>(j0)];
        p[static_cast<std::size_t>(j0)] = p[static_cast<std::size_t>(j1)];
        j0 = j1;
    } while (j0 != 0);
}

} // namespace tek
