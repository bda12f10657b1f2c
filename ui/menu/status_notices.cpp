// Status-line notes of list commands.
#include "ui/menu/status_notices.h"

namespace tek {

std::string validatedCollectionsNotice(int removed) {
    if (removed <= 0)
        return "Validated: every recent collection was found; none removed";
    return "Validated: removed " + std::to_string(removed) +
           (removed == 1 ? " missing collection" : " missing collections") + " from the list";
}

} // namespace tek
