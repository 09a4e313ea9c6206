// The alarm of the real `brevalo` on a display: the virtual printer stops taking tickets, the band
// names the order it could not print in the desk's language, the staff say "I'm on it" through the
// accessibility bus, and once the printer takes tickets again the band goes by itself.

#include "l10n/language.h"
#include "l10n/text_catalog.h"
#include "services/security_key_store.h"
#include "support/demo_shop_process.h"
#include "support/desk_fixture.h"
#include "support/desk_home.h"
#include "support/desk_process.h"
#include "support/secret_service.h"
#include "support/task_outcome.h"
#include "support/virtual_display.h"
#include "support/wait_until.h"
#include "support_printer/virtual_printer_process.h"

#include <QTest>

using namespace brevalo;
using namespace std::chrono_literals;

namespace {

// A text of the catalogue split around one argument, so that a shown text whose argument the test
// cannot know (the operating system's words for a refused connection) is still recognised.
struct Around {
    QString before;
    QString after;

    bool matches(const QString& shown) const {
        return shown.size() > before.size() + after.size() && shown.startsWith(before) && shown.endsWith(after);
    }
};

Around around(const QString& withMark) {
    const QString mark = QStringLiteral("\u0001");
    const qsizetype at = withMark.indexOf(mark);
    return {withMark.left(at), withMark.mid(at + mark.size())};
}

// The showing labels of the desk whose text `matches` accepts.
QStringList shownLabels(const AccessibilityClient& client, const std::function<bool(const QString&)>& matches) {
    QStringList found;
    const std::optional<AccessibleObject> desk = client.application(QStringLiteral("Brevalo"));
    if (!desk)
        return found;
    for (const AccessibleObject& label : desk->showingDescendants(QStringLiteral("label"))) {
        if (const QString name = label.name(); matches(name))
            found.append(name);
    }
    return found;
}

} // namespace

class DeskAlarmTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        for (const QString& tool : VirtualDisplay::missingTools({}))
            QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/setup installs it)").arg(tool)));
        BREVALO_SKIP_WITHOUT_SECRET_SERVICE();
    }

    void bandNamesTheOrderUntilItsTicketPrints_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("screen");
        for (const char* language : {"fr", "es", "en"}) {
            for (const QSize size : {QSize(1280, 800), QSize(800, 480)})
                QTest::addRow("%s-%dx%d", language, size.width(), size.height())
                    << QString::fromLatin1(language) << size;
        }
    }

    void bandNamesTheOrderUntilItsTicketPrints() {
        QFETCH(QString, language);
        QFETCH(QSize, screen);
        DemoShopProcess shop(shopArguments());
        QVERIFY(shop.start());
        shop.addOrders({todayOrder(4, QStringLiteral("09:00:00"))});
        const QString reference = shop.order(4).ticket().orderReference();
        VirtualPrinterProcess printer;
        QVERIFY2(printer.start(), qPrintable(printer.errorString()));
        // Switched off: it takes no connection.
        QVERIFY(printer.setFault(QStringLiteral("refuse")));

        QCOMPARE(failureOf(SecurityKeyStore::write(shop.key())), QStringLiteral("<no error>"));
        DeskHome home;
        QVERIFY(home.isValid());
        // The shortest interval, so that the ticket comes out soon after the printer is back.
        DeskSettings::Changes preferences;
        preferences.shopUrl = shop.shopUrl();
        preferences.refreshInterval = DeskSettings::kMinRefreshInterval;
        QCOMPARE(home.write({.desk = preferences, .printer = networkPrinter(printer.port()), .language = language}),
                 QString());
        VirtualDisplay display;
        QVERIFY2(display.start({.size = screen}), qPrintable(display.errorString()));
        DeskProcess desk(home, display);
        QVERIFY2(desk.start(), qPrintable(desk.errorString()));
        const AccessibilityClient& client = display.accessibility();
        const auto& t = Language::texts();

        // The band names the order and why, in the desk's language.
        const Around cause = around(t.alarmeCommandesNonImprimees(1, QStringLiteral("\u0001"), u'#' + reference));
        QStringList band;
        waitUntil([&] { return !(band = shownLabels(client, [&](const QString& text) { return cause.matches(text); })).isEmpty(); },
                  std::chrono::milliseconds(kWaitMs));
        QVERIFY2(band.size() == 1, desk.log().constData());
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        display.screenshot(tag + QStringLiteral("-raised"));

        // "I'm on it": the sound stops for a while, the band stays and says until when.
        QCOMPARE(client.press(QStringLiteral("push button"), t.alarmeJeMEnOccupe()), QString());
        const Around silenced = around(t.alarmeSilencieuse(QStringLiteral("\u0001")));
        QVERIFY(waitUntil([&] { return !shownLabels(client, [&](const QString& text) { return silenced.matches(text); }).isEmpty(); },
                          std::chrono::milliseconds(kWaitMs)));
        QCOMPARE(shownLabels(client, [&](const QString& text) { return cause.matches(text); }), band);
        display.screenshot(tag + QStringLiteral("-silenced"));

        // The printer takes tickets again: the ticket comes out at the next refresh and the band goes.
        QVERIFY(printer.setFault(QStringLiteral("none")));
        QVERIFY2(printer.waitForJobs(1, std::chrono::milliseconds(kWaitMs)), desk.log().constData());
        QVERIFY2(waitUntil([&] { return shownLabels(client, [&](const QString& text) { return cause.matches(text); }).isEmpty(); },
                           std::chrono::milliseconds(kWaitMs)),
                 desk.log().constData());
        display.screenshot(tag + QStringLiteral("-ended"));

        QVERIFY2(desk.stop(), desk.log().constData());
        const QByteArray log = desk.log();
        for (const char* line : {"Alarm raised: orders of 2026-03-07 not printed", "Alarm silenced by the staff",
                                 "Alarm ended: its causes cleared"})
            QVERIFY2(log.contains(line), log.constData());
    }
};

QTEST_MAIN(DeskAlarmTest)
#include "tst_desk_alarm.moc"
