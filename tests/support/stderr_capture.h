#pragma once

#include <QString>
#include <QTemporaryFile>

namespace brevalo {

// Sends everything written to stderr (file descriptor 2) to a file while it lives, for a test that
// checks what a process says where no logging category reaches.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Gives stderr back and returns what was written meanwhile.
    QString stop();

private:
    QTemporaryFile m_file;
    int m_saved = -1;
    QString m_text;
};

} // namespace brevalo
