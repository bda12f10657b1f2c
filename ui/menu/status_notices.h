// Status-line notes of list commands.
#pragma once

#include <string>

namespace tek {

// After "*** validate ***": how many missing collections left the recent list, also none.
std::string validatedCollectionsNotice(int removed);

} // namespace tek
