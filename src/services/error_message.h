#pragma once

#include <exception>
#include <QString>

namespace brevalo {

// The text to show for any error: a platform error gives its message (or its code when it has
// none); any other error gives its text without a leading "Exception: ".
QString errorMessage(const std::exception& error);
// The same for an error caught with catch (...); one that is not a std::exception has no text
// of its own and shows as an unknown error. A null pointer gives the empty text.
QString errorMessage(const std::exception_ptr& error);

} // namespace brevalo
