// The desk program's log file, read afterwards as a support person reads it: an unattended desk
// through a day of faults (a shop that fails and answers again, printed marks refused then taken)
// leaves one line per change of the shop's state and per ticket and mark, naming the order, the
// printer and the bytes, in its application data folder, and never the security key.

#include "services/security_key_store.h"
#include "support/demo_shop_process.h"
#include "support/desk_fixture.h"
#include "support/desk_home.h"
#include "support/desk_process.h"
#include "support/secret_service.h"
#include "support/task_outcome.h"
#include "support/wait_until.h"
#include "support_printer/virtual_printer_process.h"

#include <csignal>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

using namespace brevalo;
using namespace std::chrono_literals;

namespace {

// Characters that a URL or a form encodes, and a letter outside ASCII.
const QString kKey = QStringLiteral("Wm4Tarte+R8xB&Qy3V=Kz7P#Jn5 Hd9\u00e7Lc");
// The key's runs of letters and digits: any form of the key, or a good part of it, shows one.
const QStringList kKeyRuns = {QStringLiteral("Wm4Tarte"), QStringLiteral("R8xB"), QStringLiteral("Qy3V"),
                              QStringLiteral("Kz7P"),     QStringLiteral("Jn5"),  QStringLiteral("Hd9")};

// Every line of the log files, oldest first.
QStringList logLines(const DeskHome& home) {
    const QDir folder(QDir(home.dataFolder()).filePath(QStringLiteral("log")));
    QStringList lines;
    for (const QString& name :
         {QStringLiteral("brevalo.4.log"), QStringLiteral("brevalo.3.log"), QStringLiteral("brevalo.2.log"),
          QStringLiteral("brevalo.1.log"), QStringLiteral("brevalo.log")}) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            lines += QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return lines;
}

QStringList matching(const QStringList& lines, const QString& pattern) {
    return lines.filter(QRegularExpression(pattern));
}

} // namespace

class DeskLogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void dayOfFaultsIsToldOnceEachWithoutTheKey();
};

void DeskLogTest::initTestCase() {
    BREVALO_SKIP_WITHOUT_SECRET_SERVICE();
}

void DeskLogTest::dayOfFaultsIsToldOnceEachWithoutTheKey() {
    DemoShopProcess shop(shopArguments(), kKey);
    QVERIFY(shop.start());
    shop.addOrders({todayOrder(2, QStringLiteral("09:00:00")), todayOrder(5, QStringLiteral("09:30:00"))});
    const QString secondReference = shop.order(2).ticket().orderReference();
    VirtualPrinterProcess printer;
    QVERIFY2(printer.start(), qPrintable(printer.errorString()));
    QCOMPARE(failureOf(SecurityKeyStore::write(kKey)), QStringLiteral("<no error>"));
    DeskHome home;
    QVERIFY(home.isValid());
    DeskHome::Settings settings;
    settings.desk.shopUrl = shop.shopUrl();
    settings.desk.refreshInterval = 10s;
    settings.printer = networkPrinter(printer.port());
    settings.language = QStringLiteral("en");
    QCOMPARE(home.write(settings), QString());

    // The shop's server fails; the module refuses the printed marks with a text that echoes the key,
    // plain and as the URL carried it.
    QVERIFY(shop.setFault({{"action", "orders"}, {"mode", "status500"}}));
    QVERIFY(shop.setFault({{"action", "mark_printed"},
                           {"mode", "refuse"},
                           {"error", QStringLiteral("Key %1 refused (%2)")
                                         .arg(kKey, QString::fromLatin1(QUrl::toPercentEncoding(kKey)))}}));
    DeskProcess desk(home);
    QVERIFY2(desk.start(), qPrintable(desk.errorString()));
    // Two refreshes with the same failure.
    QVERIFY2(waitUntil([&] { return requestCount(shop, QStringLiteral("orders")) >= 2; }, 40s),
             desk.log().constData());
    QVERIFY(shop.setFault({{"action", "orders"}, {"mode", "none"}}));
    QVERIFY2(printer.waitForJobs(2, 40s), desk.log().constData());
    QVERIFY2(waitUntil([&] { return requestCount(shop, QStringLiteral("mark_printed")) >= 4; }, 40s),
             desk.log().constData());
    QVERIFY(shop.setFault({{"action", "mark_printed"}, {"mode", "none"}}));
    QVERIFY2(waitUntil([&] { return shop.order(2).printed() && shop.order(5).printed(); }, 40s),
             desk.log().constData());
    QVERIFY2(desk.stop(SIGTERM), desk.log().constData());

    const QStringList lines = logLines(home);
    const QString all = lines.join(QLatin1Char('\n'));
    for (const QString& run : kKeyRuns)
        QVERIFY2(!all.contains(run), qPrintable(QStringLiteral("the log shows %1:\n%2").arg(run, all)));
    // Every line starts with its time, level and category.
    for (const QString& line : lines)
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\S* "
                                                   "(debug|info|warning|critical|fatal) \\S+: "))
                         .match(line)
                         .hasMatch() ||
                     line.startsWith(QStringLiteral("    ")),
                 qPrintable(line));

    QCOMPARE(matching(lines, QStringLiteral(" Brevalo \\S+ started, process \\d+")).size(), 1);
    // The shop's failure once when it starts, once when it ends.
    QCOMPARE(matching(lines, QStringLiteral("warning brevalo.orders: Shop 127.0.0.1 failing: .*500")).size(),
             1);
    QCOMPARE(matching(lines, QStringLiteral("info brevalo.orders: Shop 127.0.0.1 answers again$")).size(), 1);
    // Each ticket with its order, reference, bytes, printer and outcome.
    const QString printerName =
        QStringLiteral(" bytes sent to .*127\\.0\\.0\\.1:%1.* status: ").arg(printer.port());
    QCOMPARE(matching(lines, QStringLiteral("info brevalo.printing: Ticket of order 2 \\(#%1\\): job of \\d+")
                                     .arg(secondReference) +
                                 printerName)
                 .size(),
             1);
    QCOMPARE(
        matching(lines, QStringLiteral("Ticket of order 5 \\(#\\S+\\): job of \\d+") + printerName).size(),
        1);
    // Each mark refused once, however often it was sent again, then taken.
    for (const int id : {2, 5}) {
        QCOMPARE(matching(lines, QStringLiteral(
                                     "warning brevalo.orders: Printed mark of order %1 not recorded by the "
                                     "shop: Key \\*\\*\\* refused \\(\\*\\*\\*\\);")
                                     .arg(id))
                     .size(),
                 1);
        QCOMPARE(
            matching(lines,
                     QStringLiteral("info brevalo.orders: Printed mark of order %1 sent to the shop at last$")
                         .arg(id))
                .size(),
            1);
    }
    QCOMPARE(matching(lines, QStringLiteral("SIGTERM received: closing the desk")).size(), 1);
    QCOMPARE(matching(lines, QStringLiteral(" Brevalo closed, exit code 0$")).size(), 1);
}

QTEST_MAIN(DeskLogTest)
#include "tst_desk_log.moc"
