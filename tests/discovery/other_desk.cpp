// A second desk of the shop for tst_two_desks, in a process of its own: its DNS-SD goes through
// the avahi-daemon its D-Bus address (DBUS_SYSTEM_BUS_ADDRESS) names, which a process chooses once.
// It reads the test's preferences, polls and prints as the desk does, and answers one line per
// line it reads on its standard input:
//
//   refresh   one polling cycle, its printing run included, 30 s later on its own manual clock
//   here      the staff's "Print here instead"
//   state     nothing more
//
// each answered with its state: "printed=ID,ID;other=NAME" (the orders whose ticket it started,
// the other desk printing the shop's orders, or "-").
//
// Usage: other_desk PREFERENCES_FOLDER NAME

#include "l10n/language.h"
#include "services/avahi_desk_presence.h"
#include "services/detached_task.h"
#include "services/orders_log.h"
#include "services/wakeup.h"
#include "support/desk_fixture.h"
#include "support/preferences_folder.h"

#include <cstdio>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTextStream>

using namespace brevalo;
using namespace std::chrono_literals;

namespace {

class OtherDesk : public QObject {
public:
    OtherDesk(const QString& name)
        : m_clock(std::make_shared<ManualClock>(testStart())) {
        OrdersControllerDependencies dependencies = testDependencies(m_clock, std::make_shared<int>(0));
        dependencies.deskName = name;
        dependencies.deskPresence = &avahiDeskPresence;
        m_desk = std::make_unique<OrdersController>(std::move(dependencies));
        m_watch = std::make_unique<DeskWatch>(*m_desk);
    }

    QCoro::Task<> start() {
        co_await m_desk->init();
        co_await settled();
        answer();
    }

    QCoro::Task<> command(QString line) {
        if (line == u"refresh") {
            m_clock->advance(30s);
            co_await m_desk->refresh();
            co_await settled();
        } else if (line == u"here") {
            m_desk->printHereInstead();
        }
        answer();
    }

private:
    // Until no refresh and no printing run is under way.
    QCoro::Task<> settled() {
        while (m_desk->loading() || m_desk->autoPrinting()) {
            Wakeup changed(1s);
            changed.wakeOn(m_desk.get(), &OrdersController::changed);
            co_await changed.wait();
        }
    }

    void answer() {
        QStringList printed;
        for (const qint64 id : std::as_const(m_watch->printStarts))
            printed.append(QString::number(id));
        std::printf("printed=%s;other=%s\n", qPrintable(printed.join(u',')),
                    qPrintable(m_desk->printingDesk().value_or(QStringLiteral("-"))));
        std::fflush(stdout);
    }

    std::shared_ptr<ManualClock> m_clock;
    std::unique_ptr<OrdersController> m_desk;
    std::unique_ptr<DeskWatch> m_watch;
};

} // namespace

int main(int argc, char** argv) {
    // Tickets are drawn with fonts: offscreen, as in every test.
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: other_desk PREFERENCES_FOLDER NAME\n");
        return 2;
    }
    usePreferencesFolder(QString::fromLocal8Bit(argv[1]));
    Language::apply(QStringLiteral("en"));
    OtherDesk desk(QString::fromLocal8Bit(argv[2]));
    startDetached(desk.start(), lcOrders(), QStringLiteral("Other desk not started"));

    QTextStream input(stdin);
    QSocketNotifier lines(0, QSocketNotifier::Read);
    QObject::connect(&lines, &QSocketNotifier::activated, &desk, [&] {
        const QString line = input.readLine();
        if (line.isNull()) {
            application.quit();
            return;
        }
        startDetached(desk.command(line.trimmed()), lcOrders(), QStringLiteral("Other desk's command ended"));
    });
    return application.exec();
}
