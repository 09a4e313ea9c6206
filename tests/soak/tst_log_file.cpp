// The desk's log on the disk: every line flushed as written, files taking turns within their bound
// over a long run, the oldest lines dropped first, and a file that cannot be written leaving the
// desk running with one line on stderr.

#include "services/log_file.h"
#include "support/stderr_capture.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

using namespace brevalo;

Q_LOGGING_CATEGORY(lcLogFileTest, "brevalo.logtest")

namespace {

QString contentOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The lines of every file, oldest file first.
QStringList linesOfAll(const LogFile& log) {
    QStringList lines;
    for (int index = LogFile::kFileCount - 1; index >= 0; --index) {
        const QString content = contentOf(log.fileName(index));
        if (!content.isEmpty())
            lines += content.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return lines;
}

qint64 folderBytes(const QString& folder) {
    qint64 total = 0;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
    for (const QFileInfo& file : files)
        total += file.size();
    return total;
}

QtMessageHandler s_quiet = [](QtMsgType, const QMessageLogContext&, const QString&) {};

} // namespace

class LogFileTest : public QObject {
    Q_OBJECT

private slots:
    void eachLineIsOnTheDiskOnceWrittenAndKeptAcrossRuns();
    void filesTakeTurnsAndDropTheOldestLines();
    void unwritableFileIsSaidOnceAndNothingStops_data();
    void unwritableFileIsSaidOnceAndNothingStops();
    // Last: the process's log goes to a file from then on.
    void longRunOfTheLogStaysWithinItsBound();
};

void LogFileTest::eachLineIsOnTheDiskOnceWrittenAndKeptAcrossRuns() {
    QTemporaryDir folder;
    const QString logFolder = folder.filePath(QStringLiteral("data/log"));
    const QDateTime at(QDate(2026, 3, 7), QTime(19, 42, 5, 120));
    {
        LogFile log(logFolder);
        QVERIFY(log.isWritable());
        log.write(LogFile::line(QtWarningMsg, "brevalo.orders", QStringLiteral("first"), at));
        // Read while the file is still open, as after a crash.
        QVERIFY2(contentOf(log.fileName()).endsWith(QStringLiteral("warning brevalo.orders: first\n")),
                 qPrintable(contentOf(log.fileName())));
    }
    LogFile again(logFolder);
    again.write(LogFile::line(QtInfoMsg, "brevalo.desk", QStringLiteral("two\nlines"), at));
    const QString time = at.toString(Qt::ISODateWithMs);
    QCOMPARE(contentOf(again.fileName()), time + QStringLiteral(" warning brevalo.orders: first\n") + time +
                                              QStringLiteral(" info brevalo.desk: two\n    lines\n"));
}

void LogFileTest::filesTakeTurnsAndDropTheOldestLines() {
    QTemporaryDir folder;
    constexpr qint64 kBound = 1000;
    LogFile log(folder.path(), kBound);
    QStringList written;
    for (int i = 0; i < 400; ++i) {
        written << QStringLiteral("line %1 %2").arg(i, 4, 10, QLatin1Char('0')).arg(QString(i % 37, u'x'));
        log.write(written.last());
    }
    QStringList files = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files, (QStringList{"brevalo.1.log", "brevalo.2.log", "brevalo.3.log", "brevalo.4.log",
                                 "brevalo.log"}));
    for (int index = 0; index < LogFile::kFileCount; ++index)
        QVERIFY2(QFileInfo(log.fileName(index)).size() <= kBound, qPrintable(log.fileName(index)));
    // The files together hold the latest lines, in order, without a gap.
    const QStringList kept = linesOfAll(log);
    QVERIFY(kept.size() > 4 * kBound / 50);
    QCOMPARE(kept, written.mid(written.size() - kept.size()));

    // One line longer than a file is cut to fit rather than breaking the bound.
    log.write(QString(3 * kBound, u'y'));
    QCOMPARE(QFileInfo(log.fileName()).size(), kBound);
}

void LogFileTest::unwritableFileIsSaidOnceAndNothingStops_data() {
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("a file where the folder goes") << "folder";
    QTest::newRow("a folder where the file goes") << "file";
}

void LogFileTest::unwritableFileIsSaidOnceAndNothingStops() {
    QFETCH(QString, obstacle);
    QTemporaryDir folder;
    const QString logFolder = folder.filePath(QStringLiteral("log"));
    if (obstacle == u"folder") {
        QFile blocker(logFolder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QDir().mkpath(logFolder + QStringLiteral("/brevalo.log")));
    }
    StderrCapture stderrText;
    LogFile log(logFolder);
    QVERIFY(!log.isWritable());
    for (int i = 0; i < 3; ++i)
        log.write(QStringLiteral("nobody keeps this"));
    const QString said = stderrText.stop();
    QCOMPARE(said.count(QStringLiteral("Log file ")), 1);
    QVERIFY2(said.contains(QDir::toNativeSeparators(log.fileName()) + QStringLiteral(" cannot be written")),
             qPrintable(said));
}

void LogFileTest::longRunOfTheLogStaysWithinItsBound() {
    QTemporaryDir folder;
    // Through the message handler, as the desk logs; stderr left out of this run.
    qInstallMessageHandler(s_quiet);
    logToFile(std::make_unique<LogFile>(folder.path()));
    // About twice what the files hold together: every file has taken several turns.
    const QString filler(90, u'.');
    constexpr int kMessages = 100000;
    for (int i = 0; i < kMessages; ++i)
        qCInfo(lcLogFileTest).noquote() << QStringLiteral("message %1 %2").arg(i).arg(filler);
    logToFile(nullptr);
    qInstallMessageHandler(nullptr);

    const qint64 bytes = folderBytes(folder.path());
    QVERIFY2(bytes <= LogFile::kFileCount * LogFile::kMaxFileBytes, qPrintable(QString::number(bytes)));
    // Nearly full: a turn drops one file's worth at most.
    QVERIFY2(bytes > (LogFile::kFileCount - 1) * (LogFile::kMaxFileBytes - 1024),
             qPrintable(QString::number(bytes)));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), LogFile::kFileCount);
    QVERIFY(contentOf(QDir(folder.path()).filePath(QStringLiteral("brevalo.log")))
                .endsWith(QStringLiteral("brevalo.logtest: message %1 %2\n").arg(kMessages - 1).arg(filler)));
}

QTEST_GUILESS_MAIN(LogFileTest)
#include "tst_log_file.moc"
