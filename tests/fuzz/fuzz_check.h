#pragma once

// What the fuzz targets share: stopping on a broken promise, and quieting Qt's messages.

#include <cstdio>
#include <cstdlib>
#include <QString>
#include <QtGlobal>

namespace brevalo::fuzz {

// Stops the run as a crash, which libFuzzer and the replay runner both report with the input, when
// a promise of the code under test does not hold. Unlike assert, it stays in optimised builds.
inline void require(bool holds, const char* promise) {
    if (!holds) {
        std::fprintf(stderr, "broken promise: %s\n", promise);
        std::abort();
    }
}

// Drops Qt's warnings: code under test logs what it rejects, which at every input would only slow
// the fuzzer down and bury its own report.
inline void quietQtMessages() {
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
            std::abort();
        }
    });
}

} // namespace brevalo::fuzz
