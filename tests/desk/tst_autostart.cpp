// "Start with this computer" takes one way only: the package's systemd user unit where the
// session's systemd would start it, else the autostart entry that runs the desk under its
// watchdog. Both at once would start two desks. systemctl here is a stand-in on the PATH that keeps
// the unit's state in the test's folder, so that the test never touches this computer's own
// session.

#include "l10n/desk_error.h"
#include "l10n/language.h"
#include "services/autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace brevalo;

namespace {

// Answers as systemctl --user does: graphical-session.target active when the file "session"
// exists, the unit installed when "installed" exists, enabled while "enabled" exists; "refuse"
// makes enable and disable fail.
const char kFakeSystemctl[] = R"(#!/bin/sh
state=%1
shift
echo "$*" >> "$state/calls"
case "$1" in
  is-active) if [ -f "$state/session" ]; then echo active; else echo inactive; exit 3; fi ;;
  show) if [ -f "$state/installed" ]; then echo loaded; else echo not-found; fi ;;
  is-enabled) if [ -f "$state/enabled" ]; then echo enabled; else echo disabled; exit 1; fi ;;
  enable|disable)
    if [ -f "$state/refuse" ]; then echo "Failed to $1 unit: Access denied" >&2; exit 1; fi
    if [ "$1" = enable ]; then touch "$state/enabled"; else rm -f "$state/enabled"; fi ;;
esac
)";

} // namespace

class AutostartTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void startWithTheSessionTakesOneWay_data();
    void startWithTheSessionTakesOneWay();
    void unitRefusedLeavesTheSwitchOff();

private:
    void setState(const QString& name, bool present);
    bool unitEnabled() const { return QFile::exists(m_folder.filePath(QStringLiteral("state/enabled"))); }
    QString entryText() const;

    QTemporaryDir m_folder;
};

void AutostartTest::initTestCase() {
    QVERIFY(m_folder.isValid());
    qputenv("XDG_CONFIG_HOME", m_folder.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", m_folder.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_DATA_DIRS", m_folder.filePath(QStringLiteral("system")).toUtf8());
    QVERIFY(QDir().mkpath(m_folder.filePath(QStringLiteral("bin"))));
    QFile systemctl(m_folder.filePath(QStringLiteral("bin/systemctl")));
    QVERIFY(systemctl.open(QIODevice::WriteOnly));
    systemctl.write(
        QString::fromLatin1(kFakeSystemctl).arg(m_folder.filePath(QStringLiteral("state"))).toUtf8());
    systemctl.close();
    QVERIFY(systemctl.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("PATH", m_folder.filePath(QStringLiteral("bin")).toUtf8() + ':' + qgetenv("PATH"));
    QCoreApplication::setApplicationName(QStringLiteral("Brevalo"));
    Language::apply(QStringLiteral("en"));
}

void AutostartTest::init() {
    QDir(m_folder.filePath(QStringLiteral("state"))).removeRecursively();
    QVERIFY(QDir().mkpath(m_folder.filePath(QStringLiteral("state"))));
    QFile::remove(Autostart::entryPath());
}

void AutostartTest::setState(const QString& name, bool present) {
    QFile file(m_folder.filePath(QStringLiteral("state/") + name));
    if (present)
        QVERIFY(file.open(QIODevice::WriteOnly));
    else
        file.remove();
}

QString AutostartTest::entryText() const {
    QFile entry(Autostart::entryPath());
    return entry.open(QIODevice::ReadOnly) ? QString::fromUtf8(entry.readAll()) : QString();
}

void AutostartTest::startWithTheSessionTakesOneWay_data() {
    QTest::addColumn<bool>("systemdSession");
    QTest::addColumn<bool>("unitInstalled");
    QTest::addColumn<bool>("entryBefore");
    QTest::addColumn<bool>("throughUnit");
    QTest::newRow("session of systemd, unit installed") << true << true << false << true;
    // Switched on before the package brought the unit: the old entry goes.
    QTest::newRow("entry from before the unit") << true << true << true << true;
    QTest::newRow("desk not installed") << true << false << false << false;
    // A desktop that runs the user's systemd but never reaches graphical-session.target would
    // never start the unit.
    QTest::newRow("session without graphical-session.target") << false << true << false << false;
}

void AutostartTest::startWithTheSessionTakesOneWay() {
    QFETCH(bool, systemdSession);
    QFETCH(bool, unitInstalled);
    QFETCH(bool, entryBefore);
    QFETCH(bool, throughUnit);
    setState(QStringLiteral("session"), systemdSession);
    setState(QStringLiteral("installed"), unitInstalled);
    if (entryBefore) {
        QVERIFY(QDir().mkpath(QFileInfo(Autostart::entryPath()).absolutePath()));
        QFile entry(Autostart::entryPath());
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write(Autostart::entryText());
    }
    QCOMPARE(Autostart::isEnabled(), entryBefore);

    Autostart::setEnabled(true);
    QVERIFY(Autostart::isEnabled());
    QCOMPARE(unitEnabled(), throughUnit);
    QCOMPARE(QFile::exists(Autostart::entryPath()), !throughUnit);
    if (!throughUnit) {
        // The desk started with the session comes back by itself after a crash.
        QVERIFY2(
            entryText().contains(
                QStringLiteral("\nExec=\"%1\" --watchdog\n").arg(QCoreApplication::applicationFilePath())),
            qPrintable(entryText()));
    }

    Autostart::setEnabled(false);
    QVERIFY(!Autostart::isEnabled());
    QVERIFY(!unitEnabled());
    QVERIFY(!QFile::exists(Autostart::entryPath()));
}

void AutostartTest::unitRefusedLeavesTheSwitchOff() {
    setState(QStringLiteral("session"), true);
    setState(QStringLiteral("installed"), true);
    setState(QStringLiteral("refuse"), true);
    try {
        Autostart::setEnabled(true);
        QFAIL("enabling a unit that systemctl refused did not fail");
    } catch (const DeskError& error) {
        QVERIFY2(error.message().contains(
                     QStringLiteral("systemctl --user enable brevalo.service: Failed to enable unit: "
                                    "Access denied")),
                 qPrintable(error.message()));
    }
    QVERIFY(!Autostart::isEnabled());
    QVERIFY(!QFile::exists(Autostart::entryPath()));
}

QTEST_GUILESS_MAIN(AutostartTest)
#include "tst_autostart.moc"
