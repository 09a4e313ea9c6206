#pragma once

#include <QString>

namespace brevalo {

// A day as the screens show it: YYYY-MM-DD becomes DD/MM/YYYY. A text that does not split into
// exactly three parts at "-" is shown unchanged. The dashboard's day and the order desk's notices
// of a change of day both use it.
QString displayDate(const QString& day);

} // namespace brevalo
