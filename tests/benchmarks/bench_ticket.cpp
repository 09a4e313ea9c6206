// An order ticket from record to printer job at 80 mm: the layout, the drawing with Qt's text
// engine and the ESC/POS encoding run on the user-interface thread for every print.

#include "models/brevalo_order.h"
#include "l10n/language.h"
#include "services/order_ticket_builder.h"
#include "services/printing/encoders.h"
#include "services/ticket_renderer.h"

#include <benchmark/benchmark.h>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>

using namespace brevalo;

namespace {

// A large pickup order with a part payment: 40 products, names long enough to wrap now and then.
BrevaloOrder fortyProductOrder() {
    // Forty products. Every fifth one (i = 5, 10, …, 40) takes the long tart name, so eight of the
    // forty can wrap and the rest stay on one line.
    QJsonArray products;
    for (int i = 1; i <= 40; ++i) {
        const QString name =
            i % 5 == 0 ? QStringLiteral("Tarte aux fraises, crème pâtissière à la vanille n°%1").arg(i)
                       : QStringLiteral("Éclair au café n°%1").arg(i);
        // Quantity cycles through 2, 3, 4, 1 (i = 1 gives 2, i = 4 gives 1). The price text
        // follows the index, so i = 7 gives "7,50 €".
        products.append(QJsonObject{
            {"name", name}, {"quantity", i % 4 + 1}, {"price", QStringLiteral("%1,50 €").arg(i)}});
    }
    const QJsonObject ticket{{"order_reference", "XKBKNABJK"},
                             {"customer_name", "Léa Martin"},
                             {"customer_email", "lea.martin@example.fr"},
                             {"products", products},
                             {"total", "1 234,50 €"},
                             {"payment", "Carte bancaire"}};
    // The product list and totals sit under "ticket". A "due" payment status with an amount paid
    // and a balance makes this a part payment.
    return BrevaloOrder::fromJson(QJsonObject{{"id", 7},
                                              {"id_order", 1042},
                                              {"order_date", "2026-12-15 11:05:42"},
                                              {"pickup_time", "12:30"},
                                              {"customer_phone", "06 12 34 56 78"},
                                              {"payment_status", "due"},
                                              {"amount_paid", 100},
                                              {"amount_paid_display", "100,00 €"},
                                              {"balance_display", "1 134,50 €"},
                                              {"ticket", ticket}});
}

// Every benchmark passes the same shop name, so all three lay out the same header.
const QString kShopName = QStringLiteral("Boulangerie Léa");

// Times only the conversion of the order into ticket lines. The order is parsed once, outside the
// timed loop.
void build(benchmark::State& state) {
    const BrevaloOrder order = fortyProductOrder();
    for (auto _ : state)
        benchmark::DoNotOptimize(OrderTicketBuilder::build(order, kShopName));
}
BENCHMARK(build)->Unit(benchmark::kMicrosecond);

// The lines and the 80 mm renderer are made once before the loop, so only the drawing is timed.
void render(benchmark::State& state) {
    const QList<TicketLine> lines = OrderTicketBuilder::build(fortyProductOrder(), kShopName);
    const TicketRenderer renderer = TicketRenderer::forPaper(80);
    int height = 0;
    for (auto _ : state) {
        const RenderedTicket ticket = renderer.render(lines);
        height = ticket.height;
        benchmark::DoNotOptimize(ticket.rgba.data());
    }
    // Reports the height of the last rendered ticket in dots, showing how tall the forty-product
    // ticket comes out.
    state.counters["heightDots"] = height;
}
BENCHMARK(render)->Unit(benchmark::kMillisecond);

// Times a whole print. Inside the loop a fresh renderer is built, then the order is built,
// rendered and encoded. Only the order parse and the encoder's construction stay outside.
void buildRenderEncode(benchmark::State& state) {
    const BrevaloOrder order = fortyProductOrder();
    const EscPosEncoder encoder;
    std::size_t jobBytes = 0;
    for (auto _ : state) {
        const RenderedTicket ticket =
            TicketRenderer::forPaper(80).render(OrderTicketBuilder::build(order, kShopName));
        const std::vector<std::uint8_t> job = encoder.encode(ticket);
        jobBytes = job.size();
        benchmark::DoNotOptimize(job.data());
    }
    // The last job's size in bytes, cast because benchmark counters hold doubles.
    state.counters["jobBytes"] = static_cast<double>(jobBytes);
}
BENCHMARK(buildRenderEncode)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Text layout needs a GUI application, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built before benchmark::Initialize, which then parses the arguments that remain.
    QGuiApplication app(argc, argv);
    // Every benchmark runs with French applied, matching the French content of the order.
    Language::apply(QStringLiteral("fr"));

    benchmark::Initialize(&argc, argv);
    // An unknown flag ends the run with exit code 1 instead of benchmarking.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
