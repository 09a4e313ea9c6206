// The desk program's command line: what it prints and the exit code it ends with, before and
// without any window (so with no display at all).

#include "support/desk_home.h"
#include "support/desk_process.h"

#include <QFile>
#include <QTest>

using namespace brevalo;
using namespace std::chrono_literals;

// Runs the desk program once per data row and checks its exit code, standard output and log, in a
// fresh home each time.
class DeskCommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void answersAndExitsWithoutAWindow_data();
    void answersAndExitsWithoutAWindow();
};

// Exit code 0 is expected for version and help, 2 for any rejected command line; an empty expected
// text means that stream must stay empty.
void DeskCommandLineTest::answersAndExitsWithoutAWindow_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("standardOutput");
    QTest::addColumn<QString>("standardError");
    // Both "--version" and "-v" must print this line.
    const QString version = QStringLiteral("Brevalo %1\n").arg(QStringLiteral(BREVALO_VERSION));
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0 << version << QString();
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << 0 << version << QString();
    // Only one option name is checked, so the help text can change around it.
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << QStringLiteral("--fullscreen") << QString();
    // Help still answers and exits with 0 when another known option comes first.
    QTest::newRow("-h with --fullscreen") << QStringList{QStringLiteral("--fullscreen"), QStringLiteral("-h")} << 0
                                          << QStringLiteral("Usage: brevalo [options]") << QString();
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--kiosk")} << 2 << QString()
                                    << QStringLiteral("brevalo: Unknown option 'kiosk'.\nTry 'brevalo --help' for the options.\n");
    // The rejected option is named even when a valid one precedes it.
    QTest::newRow("unknown option after a known one")
        << QStringList{QStringLiteral("--fullscreen"), QStringLiteral("--verbose")} << 2 << QString()
        << QStringLiteral("Unknown option 'verbose'");
    QTest::newRow("stray argument") << QStringList{QStringLiteral("orders.json")} << 2 << QString()
                                    << QStringLiteral("brevalo: unexpected argument 'orders.json'");
    // "-platform" takes a value, so on its own it is refused with code 2 rather than passed on.
    QTest::newRow("toolkit option without its value") << QStringList{QStringLiteral("-platform")} << 2 << QString()
                                                      << QStringLiteral("Missing value after '-platform'");
}

void DeskCommandLineTest::answersAndExitsWithoutAWindow() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, standardOutput);
    QFETCH(QString, standardError);
    DeskHome home;
    DeskProcess desk(home);
    // The X platform with no display: a window would end the program with Qt's own error and code.
    desk.environment().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QVERIFY2(desk.start(arguments), qPrintable(desk.errorString()));
    // Empty when the desk did not exit within 10 s, which fails the exit-code comparison and
    // prints both streams.
    const std::optional<int> ended = desk.waitForExit(10s);
    const QString out = QString::fromLocal8Bit(desk.output());
    const QString err = QString::fromLocal8Bit(desk.log());
    QVERIFY2(ended == exitCode, qPrintable(out + err));
    // A non-empty expected text need only appear somewhere in the stream, not match it whole.
    QVERIFY2(standardOutput.isEmpty() ? out.isEmpty() : out.contains(standardOutput), qPrintable(out));
    QVERIFY2(standardError.isEmpty() ? err.isEmpty() : err.contains(standardError), qPrintable(err));
    // Nothing was started: no preferences written.
    QVERIFY(!QFile::exists(home.preferencesFile()));
}

// The test process itself opens no window.
QTEST_GUILESS_MAIN(DeskCommandLineTest)
#include "tst_desk_command_line.moc"
