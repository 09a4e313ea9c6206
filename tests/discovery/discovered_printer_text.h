/*
 * Turns a DiscoveredPrinter into one line of text for QTest. The function sits in namespace
 * brevalo, so argument-dependent lookup finds it.
 */
#pragma once

#include "services/printing/discovery/discovered_printer.h"

#include <QString>
#include <QtGlobal>

namespace brevalo {

// Lets QCOMPARE show both candidates when they differ.
inline char* toString(const DiscoveredPrinter& printer) {
    // QTest frees the returned string with delete[], so the text is copied with qstrdup.
    return qstrdup(QStringLiteral("%1 | %2:%3 | %4 | %5 | recommended %6")
                       .arg(printer.name, printer.address)
                       .arg(printer.port)
                       .arg(printer.subtitle, label(printer.language))
                       .arg(printer.recommended)
                       .toUtf8()
                       .constData());
}

} // namespace brevalo
