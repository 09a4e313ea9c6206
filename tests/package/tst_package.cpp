// The Debian package as scripts/package makes it: its name, the files it installs with their
// modes, the dependencies found in the program's libraries, the desktop entry the autostart switch
// copies, and lintian's verdict.

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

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

} // namespace

class PackageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void packageInstallsTheseFilesAndNothingElse();
    void dependenciesComeFromTheLinkedLibraries();
    void desktopEntryStartsTheInstalledProgram();
    void lintianFindsNoError();

private:
    QTemporaryDir m_folder;
    QString m_package;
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
}

void PackageTest::packageInstallsTheseFilesAndNothingElse() {
    // The tools and the tests of the build stay out of the package.
    const QMap<QString, QString> expected{
        {QStringLiteral("/usr/bin/brevalo"), QStringLiteral("-rwxr-xr-x")},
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

void PackageTest::desktopEntryStartsTheInstalledProgram() {
    const QString unpacked = m_folder.filePath(QStringLiteral("unpacked"));
    QCOMPARE(run(QStringLiteral("dpkg-deb"), {QStringLiteral("--extract"), m_package, unpacked}).exitCode, 0);
    QFile entry(unpacked + QStringLiteral("/usr/share/applications/brevalo.desktop"));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
    // The program on the PATH and the icon of the theme, so that the entry copied into the
    // autostart folder works wherever the package put them.
    QVERIFY(lines.contains(QStringLiteral("Exec=brevalo")));
    QVERIFY(lines.contains(QStringLiteral("Icon=brevalo")));
    QVERIFY(lines.contains(QStringLiteral("Type=Application")));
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
