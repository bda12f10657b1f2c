// The application directory rule: file names inside it are stored relative to it
// and made absolute when used.
#pragma once

#include <string>
#include <string_view>

namespace tek {

// Makes a stored name usable: a name that is not empty, does not begin with '\' or '/'
// and has no ':' gets appDir (with a separator) in front. Other names pass unchanged.
std::string absoluteAppPath(std::string_view appDir, std::string_view name);

// The inverse for storing: a path inside appDir loses that prefix; others pass unchanged.
std::string relativeAppPath(std::string_view appDir, std::string_view path);

// The application directory of a module path: the text up to and including the last '\';
// without one, up to the last '/'; without one, up to the last ':'; otherwise empty.
std::string appDirectoryOf(std::string_view modulePath);

} // namespace tek
