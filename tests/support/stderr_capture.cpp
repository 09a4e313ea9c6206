/*
 * Redirects file descriptor 2 into a temporary file with dup and dup2, and restores the saved
 * descriptor in stop(), which reads the captured text once; later calls return the same text.
 */
#include "support/stderr_capture.h"

#include <cstdio>
#include <unistd.h>

namespace brevalo {

StderrCapture::StderrCapture() {
    if (!m_file.open())
        return;
    std::fflush(stderr);
    m_saved = ::dup(2);
    ::dup2(m_file.handle(), 2);
}

StderrCapture::~StderrCapture() {
    stop();
}

QString StderrCapture::stop() {
    if (m_saved >= 0) {
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
        m_file.seek(0);
        m_text = QString::fromUtf8(m_file.readAll());
    }
    return m_text;
}

} // namespace brevalo
