// The desk as the package installs it on a computer that never built it: check-on-minimal-debian
// installs the package into a minimal Debian 12 with its dependencies alone, starts a session bus
// and a Secret Service from that system, and runs this test with BREVALO_INSTALLED_DESK naming the
// chroot that starts the installed program. There it must keep its key, print each order once across
// a restart and write its print ledger.

#include "desk_run.h"

#include <QProcess>
#include <QTest>

using namespace brevalo;

class InstalledPackageTest : public QObject {
    Q_OBJECT

private slots:
    void installedDeskPrintsEachOrderOnceAcrossARestart();
};

void InstalledPackageTest::installedDeskPrintsEachOrderOnceAcrossARestart() {
    const QStringList command = QProcess::splitCommand(qEnvironmentVariable("BREVALO_INSTALLED_DESK"));
    if (command.isEmpty())
        QSKIP("tests/package/check-on-minimal-debian runs it, once the package is installed");
    DeskRun desk(command);
    desk.prepare();
    if (QTest::currentTestFailed())
        return;
    desk.printTwoOrdersAcrossARestart();
}

QTEST_GUILESS_MAIN(InstalledPackageTest)
#include "tst_installed_package.moc"
