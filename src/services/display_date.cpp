/*
 * Reorders the three dash-separated parts last to first, joined with slashes; any other count of
 * parts passes through.
 */
#include "services/display_date.h"

#include <QStringList>

namespace brevalo {

QString displayDate(const QString& day) {
    const QStringList parts = day.split(QLatin1Char('-'));
    if (parts.size() != 3)
        return day;
    return parts[2] + QLatin1Char('/') + parts[1] + QLatin1Char('/') + parts[0];
}

} // namespace brevalo
