#pragma once

#include <memory>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QtGlobal>

namespace brevalo {

// The desk's log on the disk, so that a desk nobody watches can be judged afterwards: one line per
// message, flushed as it is written so that a crash loses none, in a few files of bounded size that
// take turns (brevalo.log, then brevalo.1.log, the older, up to brevalo.4.log, the oldest).
//
// Needs only Qt Core: it can be opened before the application object exists. Not thread-safe by
// itself; logToFile serialises the writers.
class LogFile {
public:
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;
    static constexpr int kFileCount = 5;

    // "log" in the application data folder; the application's organisation and name must be set.
    static QString defaultFolder();
    // The line written for one message, at `at`: time, level, category, text. A text of several lines
    // keeps its later lines indented under the first, so that each record starts with its time.
    static QString line(QtMsgType type, const char* category, const QString& message, const QDateTime& at);

    // Creates the folder when missing and opens the current file to append to it. A file that cannot
    // be opened is said once on stderr; nothing is written to the disk afterwards.
    explicit LogFile(QString folder, qint64 maxFileBytes = kMaxFileBytes, int fileCount = kFileCount);
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    const QString& folder() const { return m_folder; }
    // The file written now; the file `index` turns old is `fileName(index)`.
    QString fileName(int index = 0) const;
    bool isWritable() const { return !m_failed; }

    // Appends the line and flushes it, after a turn of the files when it would take the current one
    // past its bound. A line longer than a whole file is cut to fit.
    void write(const QString& line);

private:
    void open(QIODevice::OpenMode mode);
    void turn();
    void giveUp(const QString& reason);

    QString m_folder;
    qint64 m_maxFileBytes;
    int m_fileCount;
    QFile m_file;
    bool m_failed = false;
};

// From now on, every message of the process's log goes to `file` as well as where it went before
// (stderr). Messages may come from any thread; they are written one at a time. The file stays open
// until the process ends, so that the last messages of its exit are kept.
void logToFile(std::unique_ptr<LogFile> file);

} // namespace brevalo
