/*
 * Tests the Windows printing code end to end under Wine, against a private CUPS server and the
 * virtual printer. initTestCase starts both servers and adds two queues: a raw receipt queue
 * pointing at the virtual printer's port, and a roll queue that writes through a PPD to a file. It
 * makes the receipt queue the default and runs the probe once with every step. The trimmed output
 * lines are kept in m_lines and the lines after "listed" in m_steps. Each later test inspects only
 * its own step, the printer's jobs or the CUPS file, so every test depends on initTestCase having
 * run.
 */
#include "services/printing/encoders.h"
#include "services/ticket_renderer.h"
#include "support_printer/cups_server_process.h"
#include "support_printer/ticket_comparison.h"
#include "support_printer/virtual_printer_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace brevalo;

namespace {

// Paths fixed at build time; if either is empty, initTestCase skips, or fails when CI is set.
const QString kProbe = QStringLiteral(BREVALO_WINDOWS_PROBE);
const QString kWine = QStringLiteral(BREVALO_WINE64);

// Wine sees this computer's root folder as drive Z:.
QString windowsPath(const QString& path) {
    // For example, /tmp/w/job.bin becomes Z:\tmp\w\job.bin. On a Unix host the native separator
    // stays /, so the replace does the conversion.
    return QStringLiteral("Z:") + QDir::toNativeSeparators(path).replace(u'/', u'\\');
}

RenderedTicket sampleTicket() {
    // The raw test renders these lines again to compare with what arrives, so both calls must give
    // the same ticket.
    return TicketRenderer::forPaper(80).render(
        {TicketLine::single(QStringLiteral("Commande 2051"), TicketAlign::center, true, 2.0), TicketLine::ruleLine(),
         TicketLine::pair(QStringLiteral("1 × Tarte aux pommes"), QStringLiteral("18,00 €"))});
}

} // namespace

// The Windows printing layer as the Windows desk runs it: cross-built with mingw-w64 and run under
// Wine, whose spooler and printer driver hand their jobs to a private CUPS server. One run of the
// probe program carries every step; each test reads the outcome of its own step.
class WindowsPrintingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (kProbe.isEmpty() || kWine.isEmpty()) {
            const QByteArray why = "the Windows printing layer needs mingw-w64 and wine64 (run scripts/setup)";
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL(why.constData());
            QSKIP(why.constData());
        }
        QVERIFY2(m_printer.start(), qPrintable(m_printer.errorString()));
        QVERIFY2(m_cups.start(), qPrintable(m_cups.errorString()));
        // The raw queue forwards each job unchanged to the virtual printer's TCP port.
        QVERIFY2(m_cups.addRawQueue(QStringLiteral("TM-T20-Counter"), m_printer.port()), qPrintable(m_cups.errorString()));
        // The Roll queue writes each job into roll.ps in the work folder using the roll-paper PPD,
        // so the result can be read back later.
        QVERIFY2(m_cups.admin(QStringLiteral("lpadmin"),
                              {QStringLiteral("-p"), QStringLiteral("Roll"), QStringLiteral("-E"), QStringLiteral("-v"),
                               QStringLiteral("file://") + m_work.filePath(QStringLiteral("roll.ps")),
                               QStringLiteral("-i"), QStringLiteral(BREVALO_ROLL_PAPER_PPD)}),
                 qPrintable(m_cups.errorString()));
        QVERIFY2(m_cups.setDefault(QStringLiteral("TM-T20-Counter")), qPrintable(m_cups.errorString()));

        const std::vector<std::uint8_t> job = EscPosEncoder().encode(sampleTicket());
        QFile jobFile(m_work.filePath(QStringLiteral("job.bin")));
        QVERIFY(jobFile.open(QIODevice::WriteOnly));
        jobFile.write(reinterpret_cast<const char*>(job.data()), static_cast<qsizetype>(job.size()));
        jobFile.close();

        const QString jobPath = windowsPath(jobFile.fileName());
        QProcess wine;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A private Wine prefix inside the temporary folder. WINEDEBUG=-all silences Wine's debug
        // messages, so the streams read below carry only what the probe prints.
        environment.insert(QStringLiteral("WINEPREFIX"), m_work.filePath(QStringLiteral("prefix")));
        environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        wine.setProcessEnvironment(environment);
        // The argument order fixes the m_steps indices: 0 raw to the receipt queue, 1 raw to
        // Nowhere, 2 check Nowhere, 3 driver Nowhere, 4 driver Roll at 576 × 1000, and 5 the held
        // line.
        wine.start(kWine, {kProbe, QStringLiteral("list"), QStringLiteral("raw"), QStringLiteral("TM-T20-Counter"),
                           jobPath, QStringLiteral("raw"), QStringLiteral("Nowhere"), jobPath, QStringLiteral("check"),
                           QStringLiteral("Nowhere"), QStringLiteral("driver"), QStringLiteral("Nowhere"),
                           QStringLiteral("576"), QStringLiteral("1000"), QStringLiteral("driver"),
                           QStringLiteral("Roll"), QStringLiteral("576"), QStringLiteral("1000")});
        // Allows the probe up to 500 seconds.
        QVERIFY2(wine.waitForFinished(500000), "the probe did not end under Wine");
        const QString output = QString::fromUtf8(wine.readAllStandardOutput());
        QVERIFY2(wine.exitCode() == 0, qPrintable(output + QString::fromUtf8(wine.readAllStandardError())));
        m_lines = output.split(u'\n', Qt::SkipEmptyParts);
        for (QString& line : m_lines)
            line = line.trimmed();
        // list's lines, then one line per step, then the resources still held.
        QVERIFY2(m_lines.size() >= 7, qPrintable(output));
        // The steps follow the "listed" line that ends the list step.
        m_steps = m_lines.mid(m_lines.indexOf(QStringLiteral("listed")) + 1);
        // Five steps plus the final held line.
        QVERIFY2(m_steps.size() == 6, qPrintable(output));
    }

    void listHasTheQueuesWithTheDefaultMarked() {
        const QStringList printers = m_lines.filter(QRegularExpression(QStringLiteral("^printer\t")));
        // Exactly the two queues added in initTestCase.
        QCOMPARE(printers.size(), 2);
        // The receipt printer, which is also the default, comes first.
        QCOMPARE(printers[0].split(u'\t').mid(1, 2), (QStringList{QStringLiteral("TM-T20-Counter"), QStringLiteral("1")}));
        // Field 4 is the port Wine gives a CUPS queue.
        QCOMPARE(printers[0].split(u'\t').value(4), QStringLiteral("CUPS:TM-T20-Counter"));
        QCOMPARE(printers[1].split(u'\t').mid(1, 2), (QStringList{QStringLiteral("Roll"), QStringLiteral("0")}));
    }

    void rawJobArrivesUntouched() {
        QVERIFY2(m_steps[0].startsWith(QStringLiteral("ok ")), qPrintable(m_steps[0]));
        QVERIFY(m_printer.waitForJobs(1));
        // The comparison helper returns an empty string when the job matches the ticket.
        QCOMPARE(differenceFromTicket(m_printer.jobFiles().first(), sampleTicket()), QString());
    }

    void unknownPrinterIsNotFound_data() {
        QTest::addColumn<int>("step");
        QTest::newRow("RAW document") << 1;
        QTest::newRow("check") << 2;
        QTest::newRow("driver printing") << 3;
    }
    void unknownPrinterIsNotFound() {
        QFETCH(int, step);
        // Steps 1 to 3 all name Nowhere, which no queue has.
        QVERIFY2(m_steps[step].startsWith(QStringLiteral("failure notFound ")), qPrintable(m_steps[step]));
    }

    // The roll printer's driver reports a page 2 m long: the 1000 rows fit on one page, and the
    // document reaches CUPS as one job of one page.
    void driverPrintingOnALongPageIsOnePage() {
        QCOMPARE(m_steps[4], QStringLiteral("pages 1"));
        QString completed;
        // Polls lpstat for up to 60 seconds until the Roll queue lists a completed job.
        QTRY_VERIFY_WITH_TIMEOUT(
            m_cups.admin(QStringLiteral("lpstat"),
                         {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), QStringLiteral("Roll")},
                         &completed) &&
                completed.contains(QStringLiteral("Roll-")),
            60000);
        QFile document(m_work.filePath(QStringLiteral("roll.ps")));
        QVERIFY(document.open(QIODevice::ReadOnly));
        const QByteArray postScript = document.readAll();
        QVERIFY(postScript.contains("%%Title: Brevalo - ticket"));
        // Either line ending is accepted.
        QVERIFY(postScript.contains("%%Pages: 1\n") || postScript.contains("%%Pages: 1\r\n"));
        QVERIFY(!postScript.contains("%%Page: 2 2"));
    }

    // Every spooler handle, device context and scratch block taken by the steps above, failed ones
    // included, was given back.
    void nothingLeftHeld() { QCOMPARE(m_steps[5], QStringLiteral("held 0")); }

private:
    // Both servers are members, so they stay up from initTestCase through every test that reads
    // their results.
    VirtualPrinterProcess m_printer;
    CupsServerProcess m_cups;
    // Holds job.bin, the Wine prefix and roll.ps.
    QTemporaryDir m_work;
    QStringList m_lines;
    QStringList m_steps;
};

QTEST_MAIN(WindowsPrintingTest)
#include "tst_windows_printing.moc"
