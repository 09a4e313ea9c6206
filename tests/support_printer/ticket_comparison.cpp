/*
 * Compares a printed job image dot by dot with a rendered ticket, giving an empty string on a
 * match, otherwise a message about an unreadable file, a size mismatch or the first differing dot.
 */
#include "support_printer/ticket_comparison.h"

#include <QImage>

namespace brevalo {

QString differenceFromTicket(const QString& jobPath, const RenderedTicket& ticket) {
    QImage image;
    if (!image.load(jobPath))
        return QStringLiteral("cannot read %1").arg(jobPath);
    if (image.width() != ticket.width || image.height() != ticket.height)
        return QStringLiteral("printed %1x%2, rendered %3x%4")
            .arg(image.width())
            .arg(image.height())
            .arg(ticket.width)
            .arg(ticket.height);
    // Grayscale8 gives one byte per pixel, so printed[x] is column x, and a byte below 128 counts
    // as a printed dot.
    image = image.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < ticket.height; ++y) {
        const uchar* printed = image.constScanLine(y);
        for (int x = 0; x < ticket.width; ++x) {
            // rgba holds four bytes per pixel, row after row: dot (3,2) of a 100-wide ticket
            // starts at (2*100+3)*4 = 812.
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(ticket.width) +
                                    static_cast<std::size_t>(x)) *
                                   4;
            // The encoders print a dot where the luminance is below 160.
            const unsigned luminance =
                (ticket.rgba[at] * 299u + ticket.rgba[at + 1] * 587u + ticket.rgba[at + 2] * 114u) / 1000u;
            // Rows are scanned top to bottom and each row left to right, so the reported dot is
            // the first difference in that order.
            if ((printed[x] < 128) != (luminance < 160u))
                return QStringLiteral("dot %1,%2 differs").arg(x).arg(y);
        }
    }
    return {};
}

} // namespace brevalo
