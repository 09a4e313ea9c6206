/*
 * Writes single lines to stdout or stderr and flushes each one, so a pipe reader sees it at once.
 */
#include "console.h"

#include <cstdio>

namespace brevalo {

void sayLine(const QString& line) {
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

void complainLine(const QString& line) {
    std::fputs(qPrintable(line + u'\n'), stderr);
    std::fflush(stderr);
}

} // namespace brevalo
