#pragma once

#include <QString>

namespace brevalo {

// One line on stdout, flushed at once: tests read it as the printer's progress.
void sayLine(const QString& line);
// One line on stderr, flushed at once.
void complainLine(const QString& line);

} // namespace brevalo
