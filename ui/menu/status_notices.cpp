// Status-line notes of list commands.
#include "ui/menu/status_notices.h"

namespace tek {

std::string validatedCollectionsNotice(int removed) {
    if (removed <= 0)
        return "Validated: none removed";
    return "Validated: " + std::to_string(removed) +
           (removed == 1 ? " missing entry removed" : " missing entries removed");
}

} // namespace tek
