// The Debian package as scripts/package makes it: its name, the files it installs with their
// modes, the dependencies found in the program's libraries and those that bring what the running
// desk loads besides, the desktop entry the autostart switch copies, the systemd user unit that
// starts the desk again after a crash, and lintian's verdict.

#include "desk_run.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace brevalo;

namespace {

const QString kPackageName = QStringLiteral("brevalo_%1_amd64.deb").arg(QStringLiteral(BREVALO_VERSION));

struct Run {
    int exitCode = -1;
    QString output;
};

Run run(const QString& program, const QStringList& arguments, const QString& folder = {}) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(240'000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// The Debian packages that own these files (one of the files named for each), as dpkg knows them.
// Debian merges /lib into /usr/lib, and a package may have installed its file under either name.
QMap<QString, QString> owners(const QSet<QString>& files) {
    QStringList paths;
    for (const QString& file : files) {
        const QString real = QFileInfo(file).canonicalFilePath();
        if (real.isEmpty())
            continue;
        paths << real;
        if (real.startsWith(QLatin1String("/usr/")))
            paths << real.mid(4);
    }
    // Files no package owns (the desk itself, caches, its own data) are left out on stderr.
    QProcess dpkg;
    dpkg.start(QStringLiteral("dpkg"), QStringList{QStringLiteral("--search")} + paths);
    dpkg.waitForFinished(240'000);
    QMap<QString, QString> owners;
    // libqt6gui6:amd64, qt6-qpa-plugins:amd64: /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms
    static const QRegularExpression line(QStringLiteral(R"(^(.+?): (/.*)$)"), QRegularExpression::MultilineOption);
    for (auto match = line.globalMatch(QString::fromUtf8(dpkg.readAllStandardOutput())); match.hasNext();) {
        const QRegularExpressionMatch owned = match.next();
        if (owned.captured(1).startsWith(QLatin1String("diversion by")))
            continue;
        for (const QString& package : owned.captured(1).split(QStringLiteral(", ")))
            owners.insert(package.section(QLatin1Char(':'), 0, 0), owned.captured(2));
    }
    return owners;
}

// The program that holds a name on the session bus, by its executable; empty when no one holds it.
QString programOnSessionBus(const QString& name) {
    const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(name);
    return pid.isValid() ? QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid.value())).symLinkTarget() : QString();
}

// The packages installed on this computer, with what each depends on and what it provides.
struct Installed {
    QHash<QString, QString> relations;
    QHash<QString, QStringList> providers;
    QStringList essential;
};

Installed installedPackages() {
    QProcess query;
    query.start(QStringLiteral("dpkg-query"),
                {QStringLiteral("--show"),
                 QStringLiteral("--showformat=${db:Status-Abbrev}\t${Package}\t${Essential}\t${Provides}\t"
                                "${Pre-Depends}, ${Depends}\n")});
    query.waitForFinished(240'000);
    Installed installed;
    for (const QString& line : QString::fromUtf8(query.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 5 || !fields.at(0).startsWith(QLatin1String("ii")))
            continue;
        installed.relations.insert(fields.at(1), fields.at(4));
        if (fields.at(2) == u"yes")
            installed.essential << fields.at(1);
        for (const QString& provided : fields.at(3).split(QLatin1Char(','), Qt::SkipEmptyParts))
            installed.providers[provided.trimmed().section(QLatin1Char(' '), 0, 0)] << fields.at(1);
    }
    return installed;
}

// Every package that apt installs for these relations (a Depends field), and for the essential
// packages every Debian system has, as far as this computer's packages tell: of each set of
// alternatives, the first this computer has, as apt takes the first on a computer that has none.
QSet<QString> broughtBy(const QString& relations, const Installed& installed) {
    QSet<QString> brought;
    QStringList toFollow = installed.essential;
    const auto follow = [&](const QString& field) {
        for (const QString& group : field.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            for (const QString& alternative : group.split(QLatin1Char('|'))) {
                // libfoo1 (>= 1.2), foo:any
                const QString name = alternative.trimmed().section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), 0, 0);
                const QStringList packages =
                    installed.relations.contains(name) ? QStringList{name} : installed.providers.value(name);
                if (packages.isEmpty())
                    continue;
                toFollow += packages;
                break;
            }
        }
    };
    follow(relations);
    while (!toFollow.isEmpty()) {
        const QString package = toFollow.takeFirst();
        if (brought.contains(package))
            continue;
        brought.insert(package);
        follow(installed.relations.value(package));
    }
    return brought;
}

} // namespace

class PackageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void packageInstallsTheseFilesAndNothingElse();
    void dependenciesComeFromTheLinkedLibraries();
    void dependenciesBringWhatTheRunningDeskLoads();
    void desktopEntryStartsTheInstalledProgram();
    void userUnitStartsACrashedDeskAgainAndGivesUp();
    void lintianFindsNoError();

private:
    QTemporaryDir m_folder;
    QString m_package;
    // Where its files are extracted.
    QString m_unpacked;
    // Path (without the leading ".") to its mode string, as dpkg-deb lists them.
    QMap<QString, QString> m_files;
};

void PackageTest::initTestCase() {
    QVERIFY(m_folder.isValid());
    const Run cpack = run(QStringLiteral("cpack"),
                          {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                           QStringLiteral(BREVALO_CPACK_CONFIG), QStringLiteral("-B"), m_folder.path()});
    QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.output));
    m_package = m_folder.filePath(kPackageName);
    QVERIFY2(QFile::exists(m_package), qPrintable(cpack.output));

    const Run contents = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), m_package});
    QCOMPARE(contents.exitCode, 0);
    // drwxr-xr-x root/root         0 2026-12-16 02:02 ./usr/bin/
    static const QRegularExpression line(QStringLiteral(R"(^(\S+)\s+(\S+)\s+\d+\s+\S+\s+\S+\s+\.(/\S*)$)"),
                                         QRegularExpression::MultilineOption);
    for (auto match = line.globalMatch(contents.output); match.hasNext();) {
        const QRegularExpressionMatch entry = match.next();
        QCOMPARE(entry.captured(2), QStringLiteral("root/root"));
        if (!entry.captured(3).endsWith(QLatin1Char('/')))
            m_files.insert(entry.captured(3), entry.captured(1));
    }
    m_unpacked = m_folder.filePath(QStringLiteral("unpacked"));
    QCOMPARE(run(QStringLiteral("dpkg-deb"), {QStringLiteral("--extract"), m_package, m_unpacked}).exitCode, 0);
}

void PackageTest::packageInstallsTheseFilesAndNothingElse() {
    // The tools and the tests of the build stay out of the package.
    const QMap<QString, QString> expected{
        {QStringLiteral("/usr/bin/brevalo"), QStringLiteral("-rwxr-xr-x")},
        {QStringLiteral("/usr/lib/systemd/user/brevalo.service"), QStringLiteral("-rw-r--r--")},
        {QStringLiteral("/usr/share/applications/brevalo.desktop"), QStringLiteral("-rw-r--r--")},
        {QStringLiteral("/usr/share/doc/brevalo/changelog.gz"), QStringLiteral("-rw-r--r--")},
        {QStringLiteral("/usr/share/doc/brevalo/copyright"), QStringLiteral("-rw-r--r--")},
        {QStringLiteral("/usr/share/icons/hicolor/256x256/apps/brevalo.png"), QStringLiteral("-rw-r--r--")},
        {QStringLiteral("/usr/share/man/man1/brevalo.1.gz"), QStringLiteral("-rw-r--r--")},
    };
    QCOMPARE(m_files, expected);
}

void PackageTest::dependenciesComeFromTheLinkedLibraries() {
    const Run depends = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), m_package, QStringLiteral("Depends")});
    QCOMPARE(depends.exitCode, 0);
    for (const char* library : {"libqt6widgets6", "libqt6gui6", "libqt6network6", "libqt6multimedia6",
                                "libqt6keychain1", "libqcoro6core0", "libicu72", "libc6"})
        QVERIFY2(depends.output.contains(QString::fromLatin1(library) + QStringLiteral(" (>=")),
                 qPrintable(library + QStringLiteral(" missing from: ") + depends.output));
}

void PackageTest::dependenciesBringWhatTheRunningDeskLoads() {
    if (qEnvironmentVariableIntValue("BREVALO_TEST_SECRET_SERVICE") != 1)
        QSKIP("needs the Secret Service of tests/support_keyring/with-secret-service");
    // What the desk of this build maps on a counter computer's X display, over an ordinary shop's
    // https too, and the program behind the Secret Service that keeps its key: the package must
    // bring every one of their packages, whether the program links them or Qt loads them as plugins.
    DeskRun desk({QStringLiteral(BREVALO_DESK_PATH)});
    desk.prepare();
    if (QTest::currentTestFailed())
        return;
    desk.printTwoOrdersAcrossARestart();
    if (QTest::currentTestFailed())
        return;
    desk.pollShopOverHttps();
    if (QTest::currentTestFailed())
        return;
    QSet<QString> used = desk.mappedFiles();
    const QString secretService = programOnSessionBus(QStringLiteral("org.freedesktop.secrets"));
    QVERIFY2(!secretService.isEmpty(), "no Secret Service on the session bus");
    used.insert(secretService);
    const QMap<QString, QString> needed = owners(used);
    QVERIFY2(needed.contains(QStringLiteral("libqt6widgets6")), qPrintable(QStringList(needed.keys()).join(u' ')));

    const Run depends = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), m_package, QStringLiteral("Depends")});
    QCOMPARE(depends.exitCode, 0);
    const QSet<QString> brought = broughtBy(depends.output, installedPackages());
    QStringList missing;
    for (auto package = needed.cbegin(); package != needed.cend(); ++package) {
        if (!brought.contains(package.key()))
            missing << package.key() + QStringLiteral(" (") + package.value() + QLatin1Char(')');
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("the desk uses these packages, which the package does not bring: ") +
                                           missing.join(QStringLiteral(", "))));
}

void PackageTest::desktopEntryStartsTheInstalledProgram() {
    QFile entry(m_unpacked + QStringLiteral("/usr/share/applications/brevalo.desktop"));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
    // The program on the PATH and the icon of the theme, so that the entry copied into the
    // autostart folder works wherever the package put them.
    QVERIFY(lines.contains(QStringLiteral("Exec=brevalo")));
    QVERIFY(lines.contains(QStringLiteral("Icon=brevalo")));
    QVERIFY(lines.contains(QStringLiteral("Type=Application")));
}

void PackageTest::userUnitStartsACrashedDeskAgainAndGivesUp() {
    QFile unit(m_unpacked + QStringLiteral("/usr/lib/systemd/user/brevalo.service"));
    QVERIFY(unit.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(unit.readAll());
    const QStringList lines = text.split(QLatin1Char('\n'));
    // A crash starts it again, a clean close does not; five starts in ten minutes at most; it
    // starts with a graphical session, where the desk has a display.
    for (const char* line : {"ExecStart=/usr/bin/brevalo", "Restart=on-failure", "RestartSec=3s", "StartLimitBurst=5",
                             "StartLimitIntervalSec=10min", "WantedBy=graphical-session.target",
                             "PartOf=graphical-session.target"})
        QVERIFY2(lines.contains(QString::fromLatin1(line)), line);

    const QString systemdAnalyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (systemdAnalyze.isEmpty())
        QSKIP("systemd-analyze is not installed: the unit's syntax is not checked");
    // systemd checks that the program exists: the package's own, where it was unpacked. It needs
    // a runtime folder of the user's, not a running manager.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    const QString copy = runtime.filePath(QStringLiteral("brevalo.service"));
    QFile copied(copy);
    QVERIFY(copied.open(QIODevice::WriteOnly));
    copied.write(QString(text).replace(QStringLiteral("ExecStart=/usr/bin/brevalo"),
                                       QStringLiteral("ExecStart=") + m_unpacked + QStringLiteral("/usr/bin/brevalo"))
                     .toUtf8());
    copied.close();
    QProcess verify;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    verify.setProcessEnvironment(environment);
    verify.setProcessChannelMode(QProcess::MergedChannels);
    verify.start(systemdAnalyze, {QStringLiteral("verify"), QStringLiteral("--user"), QStringLiteral("--man=no"), copy});
    QVERIFY(verify.waitForFinished(60'000));
    const QString said = QString::fromUtf8(verify.readAll());
    // A line it cannot read is only a warning for systemd, which ignores the line.
    QVERIFY2(verify.exitCode() == 0 && said.trimmed().isEmpty(), qPrintable(said));
}

void PackageTest::lintianFindsNoError() {
    if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty())
        QSKIP("lintian is not installed (scripts/setup installs it)");
    const Run lintian = run(QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error"), m_package});
    QVERIFY2(lintian.exitCode == 0, qPrintable(lintian.output));
    QVERIFY2(!lintian.output.contains(QRegularExpression(QStringLiteral("^E: "), QRegularExpression::MultilineOption)),
             qPrintable(lintian.output));
}

QTEST_GUILESS_MAIN(PackageTest)
#include "tst_package.moc"
