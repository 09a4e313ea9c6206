// The desk program as a shop runs it with a printer installed on the computer: the real `brevalo`
// executable printing new orders through a private CUPS server, as raw jobs to the virtual printer
// and through a queue's own driver.

#include "services/security_key_store.h"
#include "support/demo_shop_process.h"
#include "support/desk_fixture.h"
#include "support/desk_home.h"
#include "support/desk_process.h"
#include "support/secret_service.h"
#include "support/task_outcome.h"
#include "support_printer/cups_server_process.h"
#include "support_printer/virtual_printer_process.h"

#include <QTemporaryDir>
#include <QTest>

using namespace brevalo;

namespace {

const QString kMarkPrinted = QStringLiteral("mark_printed");

} // namespace

class DeskInstalledPrinterTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        BREVALO_SKIP_WITHOUT_SECRET_SERVICE();
        QVERIFY2(m_printer.start(), qPrintable(m_printer.errorString()));
        // The desk started below inherits CUPS_SERVER and reaches this server only.
        QVERIFY2(m_cups.start(), qPrintable(m_cups.errorString()));
        QVERIFY2(m_cups.addRawQueue(QStringLiteral("TM-T20-Counter"), m_printer.port()), qPrintable(m_cups.errorString()));
        QVERIFY2(m_cups.addDriverQueue(QStringLiteral("Office"), m_output.filePath(QStringLiteral("office.pcl"))),
                 qPrintable(m_cups.errorString()));
    }

    void deskPrintsNewOrdersThroughTheInstalledPrinter_data() {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<InstalledPrintMode>("mode");
        QTest::newRow("raw ESC/POS to the receipt printer") << "TM-T20-Counter" << InstalledPrintMode::raw;
        QTest::newRow("through the queue's driver") << "Office" << InstalledPrintMode::driver;
    }
    void deskPrintsNewOrdersThroughTheInstalledPrinter() {
        QFETCH(QString, queue);
        QFETCH(InstalledPrintMode, mode);

        DemoShopProcess shop(shopArguments());
        QVERIFY(shop.start());
        shop.addOrders({todayOrder(7, QStringLiteral("09:00:00")), todayOrder(8, QStringLiteral("09:30:00"))});
        const QString shopName = shop.setShop({}).value(QLatin1String("shop_name")).toString();
        QCOMPARE(failureOf(SecurityKeyStore::write(shop.key())), QStringLiteral("<no error>"));

        DeskHome home;
        QVERIFY(home.isValid());
        // The tickets are compared with the ones laid out here, in the language the desk is given.
        const PrinterConfig installed(PrinterConnection::installed, queue, queue, 9100, PrinterLanguage::escPos, 80, mode);
        QCOMPARE(home.write({.desk = {.shopUrl = shop.shopUrl()}, .printer = installed, .language = QStringLiteral("en")}),
                 QString());
        const qsizetype printedBefore = m_printer.jobFiles().size();

        DeskProcess desk(home);
        QVERIFY2(desk.start(), qPrintable(desk.errorString()));

        // An order is marked printed only once its job has been printed by the queue.
        QTRY_COMPARE_WITH_TIMEOUT(requestedIds(shop, kMarkPrinted), (QStringList{"7", "8"}), kWaitMs);
        QString completed;
        QVERIFY(m_cups.admin(QStringLiteral("lpstat"),
                             {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), queue}, &completed));
        QCOMPARE(completed.count(queue + u'-'), 2);
        if (mode == InstalledPrintMode::raw) {
            QVERIFY(m_printer.waitForJobs(static_cast<int>(printedBefore) + 2));
            QCOMPARE(differenceFromTicket(m_printer.jobFiles().at(printedBefore), shop.order(7), shopName), QString());
            QCOMPARE(differenceFromTicket(m_printer.jobFiles().at(printedBefore + 1), shop.order(8), shopName),
                     QString());
        }

        QVERIFY2(desk.stop(), desk.log().constData());
        QCOMPARE(requestedIds(shop, kMarkPrinted), (QStringList{"7", "8"}));
    }

private:
    VirtualPrinterProcess m_printer;
    CupsServerProcess m_cups;
    QTemporaryDir m_output;
};

QTEST_MAIN(DeskInstalledPrinterTest)
#include "tst_desk_installed_printer.moc"
