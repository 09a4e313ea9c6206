/*
 * Turns the process's Qt log messages into lines in a set of size-bounded files, while still
 * passing each message to the previous handler or to stderr. logToFile installs writeMessage as
 * Qt's message handler and gives it a LogFile kept in a FileLog that is never destroyed. One mutex
 * serialises writers from all threads. LogFile::write cuts an oversized line, turns the files when
 * the current one would pass its bound, then appends and flushes. After the first failure to open
 * or write, giveUp stops every later write to the disk.
 */
#include "services/log_file.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <QDir>
#include <QStandardPaths>
#include <utility>

namespace brevalo {
namespace {

const QString kBaseName = QStringLiteral("brevalo");

QString levelName(QtMsgType type) {
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("debug");
    case QtInfoMsg:
        return QStringLiteral("info");
    case QtWarningMsg:
        return QStringLiteral("warning");
    case QtCriticalMsg:
        return QStringLiteral("critical");
    case QtFatalMsg:
        return QStringLiteral("fatal");
    }
    // Reached only for a value outside the five cases above.
    return QStringLiteral("message");
}

// Where the process's messages go once logToFile was called. Never destroyed: messages still come
// while static objects are destroyed at exit.
struct FileLog {
    std::mutex mutex;
    std::unique_ptr<LogFile> file;
    QtMessageHandler previous = nullptr;
};

FileLog& fileLog() {
    // Allocated and never deleted, so the handler still finds the log while static objects are
    // being destroyed at exit.
    static FileLog* const log = new FileLog;
    return *log;
}

// A message written while writing (a warning of QFile itself) would wait for its own lock.
thread_local bool t_writing = false;

void writeMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    FileLog& log = fileLog();
    // The earlier destination gets every message first, including those the file then skips.
    if (log.previous)
        log.previous(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    // The flag is per thread, so only a message raised by this thread's own write is dropped;
    // other threads still wait on the mutex.
    if (t_writing)
        return;
    t_writing = true;
    {
        const std::lock_guard lock(log.mutex);
        if (log.file)
            log.file->write(LogFile::line(type, context.category, message, QDateTime::currentDateTime()));
    }
    t_writing = false;
}

} // namespace

QString LogFile::defaultFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("log"));
}

QString LogFile::line(QtMsgType type, const char* category, const QString& message, const QDateTime& at) {
    QString text = message;
    // Indenting each later line means a line that starts without a time always belongs to the
    // record above it.
    text.replace(QLatin1Char('\n'), QStringLiteral("\n    "));
    return QStringLiteral("%1 %2 %3: %4")
        .arg(at.toString(Qt::ISODateWithMs), levelName(type), QLatin1String(category ? category : "default"),
             text);
}

LogFile::LogFile(QString folder, qint64 maxFileBytes, int fileCount)
    : m_folder(std::move(folder))
    , m_maxFileBytes(maxFileBytes)
    , m_fileCount(std::max(fileCount, 1)) {
    if (!QDir().mkpath(m_folder)) {
        giveUp(QStringLiteral("its folder cannot be created"));
        return;
    }
    open(QIODevice::Append);
}

QString LogFile::fileName(int index) const {
    const QString name = index == 0 ? kBaseName + QStringLiteral(".log")
                                    : QStringLiteral("%1.%2.log").arg(kBaseName).arg(index);
    return QDir(m_folder).filePath(name);
}

void LogFile::open(QIODevice::OpenMode mode) {
    m_file.setFileName(fileName());
    // Append keeps earlier records when the desk starts; Truncate is passed after a turn, when the
    // name has just been freed.
    if (!m_file.open(QIODevice::WriteOnly | mode))
        giveUp(m_file.errorString());
}

void LogFile::giveUp(const QString& reason) {
    // A second failure is not reported again on stderr.
    if (m_failed)
        return;
    m_failed = true;
    m_file.close();
    // Not through Qt's log: this is where the log would go.
    std::fprintf(stderr, "Log file %s cannot be written (%s): the log goes to stderr only\n",
                 qPrintable(QDir::toNativeSeparators(fileName())), qPrintable(reason));
}

void LogFile::turn() {
    m_file.close();
    // With five files, brevalo.4.log is removed, then 3 becomes 4, 2 becomes 3, 1 becomes 2 and 0
    // becomes 1. Going downwards means each rename targets a name that has just been freed.
    QFile::remove(fileName(m_fileCount - 1));
    for (int index = m_fileCount - 2; index >= 0; --index) {
        if (QFile::exists(fileName(index)))
            QFile::rename(fileName(index), fileName(index + 1));
    }
    open(QIODevice::Truncate);
}

void LogFile::write(const QString& line) {
    if (m_failed)
        return;
    QByteArray bytes = line.toUtf8();
    // The newline is part of the bound.
    if (bytes.size() + 1 > m_maxFileBytes)
        bytes.truncate(m_maxFileBytes - 1);
    bytes.append('\n');
    // An empty file takes any line without turning, so a single long line never causes two turns
    // in a row.
    if (m_file.size() > 0 && m_file.size() + bytes.size() > m_maxFileBytes) {
        turn();
        if (m_failed)
            return;
    }
    if (m_file.write(bytes) != bytes.size() || !m_file.flush())
        giveUp(m_file.errorString());
}

void logToFile(std::unique_ptr<LogFile> file) {
    FileLog& log = fileLog();
    {
        const std::lock_guard lock(log.mutex);
        log.file = std::move(file);
    }
    const QtMessageHandler previous = qInstallMessageHandler(&writeMessage);
    // Calling this a second time would otherwise store writeMessage as its own predecessor, and
    // every message would call itself endlessly.
    if (previous != &writeMessage)
        log.previous = previous;
}

} // namespace brevalo
