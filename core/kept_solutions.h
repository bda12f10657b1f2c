// KeptSolutions: the solutions a level keeps (start positions, all-solutions list, best lists).
// Placeholder until the solution database fills in its layout.
#pragma once

namespace tek {

struct KeptSolutions {};

} // namespace tek
