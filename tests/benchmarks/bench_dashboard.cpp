// The dashboard's own share of the work with a busy day on screen (300 orders from the demo shop):
// what it does with one controller change, and its first fill. Each figure counts the change
// handler, the layout it asks for and one repaint of the window: what stands between the
// controller's notification and the next frame. The refresh that brings the orders in is not timed.
// A window resize is timed the same way, from the new size to the next frame.
// The first fill draws the first screenful of cards; the rest are made over the next turns of the
// event loop: wholeDayFilled times the fill until every card is in place, and reports the longest
// turn, which is the longest a press or a key could wait meanwhile.
#include "dashboard/cards_in_view.h"
#include "support/desk_fixture.h"
#include "screens/dashboard_screen.h"
#include "screens/order_card.h"
#include "components/theme.h"
#include "l10n/language.h"
#include "support/task_outcome.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace brevalo {
namespace {

constexpr int kOrders = 300;
// Order whose customer changes at each step of the change benchmark.
constexpr qint64 kChangedOrder = 150;

// Processes events until the condition holds; aborts the run when it never does.
void waitUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline{std::chrono::milliseconds(kWaitMs)};
    while (!done()) {
        if (deadline.hasExpired())
            qFatal("The dashboard benchmark's desk did not settle in time");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// The demo shop with the day's 300 orders: every other one printed, each with its own customer.
DemoShopProcess& busyShop() {
    static DemoShopProcess shop(shopArguments());
    static const bool started = [] {
        if (!shop.start())
            qFatal("The demo shop did not start");
        QJsonArray orders;
        for (int id = 1; id <= kOrders; ++id) {
            const QString time = QStringLiteral("%1:%2:00")
                                     .arg(8 + id / 30, 2, 10, QLatin1Char('0'))
                                     .arg(id % 60, 2, 10, QLatin1Char('0'));
            orders.append(todayOrder(
                id, time,
                {{"printed", id % 2},
                 {"ticket",
                  QJsonObject{{"customer_name", QStringLiteral("Client %1").arg(id)},
                              {"customer_email", QStringLiteral("client%1@example.org").arg(id)}}}}));
        }
        shop.addOrders(orders);
        return true;
    }();
    Q_UNUSED(started);
    return shop;
}

struct Desk {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(testStart());
    std::shared_ptr<int> sounds = std::make_shared<int>(0);
    std::unique_ptr<DashboardScreen> dashboard;

    // A dashboard shown on the busy shop whose controller has fetched the orders while holding its
    // notifications back: the dashboard has not drawn them yet.
    Desk() {
        dashboard = std::make_unique<DashboardScreen>(testDependencies(clock, sounds));
        OrdersController& controller = dashboard->controller();
        controller.blockSignals(true);
        dashboard->resize(1280, 800);
        dashboard->show();
        waitUntil([&] { return !controller.loading() && controller.orders().size() == kOrders; });
        controller.blockSignals(false);
    }

    // What a notification costs the dashboard up to the next frame.
    void notify() {
        emit dashboard->controller().changed();
        drawn();
    }

    void drawn() {
        QCoreApplication::sendPostedEvents();
        dashboard->repaint();
    }

    bool everyCardPlaced() const {
        return dashboard->leftColumn().size() + dashboard->rightColumn().size() == kOrders;
    }

    // The first fill followed to its end; returns the longest turn of the event loop it took.
    std::chrono::nanoseconds fillWholeDay() {
        notify();
        std::chrono::nanoseconds longest{0};
        waitUntil([&] {
            if (everyCardPlaced())
                return true;
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents();
            longest = std::max(longest, std::chrono::nanoseconds(turn.nsecsElapsed()));
            return false;
        });
        drawn();
        return longest;
    }
};

void prepare() {
    static QTemporaryDir folder;
    useTemporaryPreferences(folder);
    writePreferences(shopPreferences(busyShop()));
}

void firstFill(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        state.PauseTiming();
        auto desk = std::make_unique<Desk>();
        state.ResumeTiming();
        desk->notify();
        state.PauseTiming();
        if (!cardsFillTheView(*desk->dashboard)) {
            state.SkipWithError("the first screenful of cards was not drawn");
            break;
        }
        desk.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(firstFill)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void wholeDayFilled(benchmark::State& state) {
    prepare();
    std::chrono::nanoseconds longestTurn{0};
    for (auto _ : state) {
        state.PauseTiming();
        auto desk = std::make_unique<Desk>();
        state.ResumeTiming();
        longestTurn = std::max(longestTurn, desk->fillWholeDay());
        state.PauseTiming();
        desk.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["longest_turn_ms"] = std::chrono::duration<double, std::milli>(longestTurn).count();
}
BENCHMARK(wholeDayFilled)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void oneOrderChanged(benchmark::State& state) {
    prepare();
    Desk desk;
    desk.fillWholeDay();
    OrdersController& controller = desk.dashboard->controller();
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        controller.blockSignals(true);
        busyShop().addOrders({QJsonObject{
            {"id", kChangedOrder},
            {"ticket", QJsonObject{{"customer_name", QStringLiteral("Client renamed %1").arg(++step)}}}}});
        const auto refreshed = follow(controller.refresh());
        waitUntil([&] { return refreshed->done; });
        controller.blockSignals(false);
        state.ResumeTiming();
        desk.notify();
    }
    if (!desk.dashboard->cardFor(kChangedOrder)
             ->order()
             .ticket()
             .customerName()
             .endsWith(QString::number(step)))
        state.SkipWithError("the changed order was not shown");
}
BENCHMARK(oneOrderChanged)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

// A window resize with the day's cards on screen: every card is measured again at its new width.
// The two widths keep two columns, so the cards stay in place.
void windowResized(benchmark::State& state) {
    prepare();
    Desk desk;
    desk.fillWholeDay();
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        desk.dashboard->resize(wide ? 1440 : 1280, 800);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        desk.dashboard->repaint();
    }
}
BENCHMARK(windowResized)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace
} // namespace brevalo

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    brevalo::theme::apply(app);
    brevalo::Language::apply(QStringLiteral("fr"));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
