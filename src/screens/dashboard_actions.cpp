/*
 * Each staff action of the dashboard is split into two parts: a task that does the work on the
 * orders controller or the contact helper and returns an ActionOutcome, and report, which awaits
 * it. report turns any exception into a problem text through the catalog member it is given, and
 * shows the outcome only if the screen still exists. Closing for the day and resending an already
 * sent mail ask first and stop on a no or on a vanished screen. Screens opened above the dashboard
 * and the printer setup end with a settings reload, and fire-and-forget callers go through
 * startDetached with the desk log category and a text.
 */
#include "screens/dashboard_screen.h"

#include "components/desk_log.h"
#include "components/dialog_waits.h"
#include "components/questions.h"
#include "components/screen_stack.h"
#include "components/theme.h"
#include "l10n/language.h"
#include "l10n/text_catalog.h"
#include "services/detached_task.h"
#include "services/error_message.h"

#include <QDate>
#include <QPointer>

// The dashboard's staff actions, which report their outcome in the message bar, and the day and
// screens the staff choose from it.
namespace brevalo {

namespace {

// What a staff action leaves in the message bar: nothing, or a text, shown in the error colour
// when it tells of a problem.
struct ActionOutcome {
    // Empty leaves the message bar untouched, as for the contact links.
    std::optional<QString> text;
    bool problem = false;
};

QCoro::Task<ActionOutcome> changingStatus(OrdersController& desk, BrevaloOrder order, OrderStatus status) {
    const TextCatalog& t = Language::texts();
    co_await desk.changeStatus(order, status);
    co_return ActionOutcome{t.etatMisAJour(status.name())};
}

QCoro::Task<ActionOutcome> sendingReady(OrdersController& desk, BrevaloOrder order) {
    const TextCatalog& t = Language::texts();
    // The success text names the address and the language the controller reports it used.
    const SendReadyResult result = co_await desk.sendReady(order);
    co_return ActionOutcome{t.envoyeA(result.email, result.lang)};
}

QCoro::Task<ActionOutcome> reprinting(OrdersController& desk, BrevaloOrder order) {
    const TextCatalog& t = Language::texts();
    // The reference is read before the order is handed to the controller, so both messages name
    // it.
    const QString reference = order.ticket().orderReference();
    const std::optional<PrinterStatus> status = co_await desk.reprint(order);
    // No status counts as printed; only a returned status with a problem gives the error text with
    // its description.
    if (status && status->hasProblem())
        co_return ActionOutcome{t.ticketEnvoyeMaisErreur(reference, status->description()), true};
    co_return ActionOutcome{t.ticketImprime(reference)};
}

QCoro::Task<ActionOutcome> settingOpenToday(OrdersController& desk, bool open) {
    const TextCatalog& t = Language::texts();
    co_await desk.setOrdersOpenToday(open);
    co_return ActionOutcome{open ? t.commandesRouvertes() : t.commandesFermeesAujourdhui()};
}

// The contact links tell nothing when they work: the telephone or messaging application shows.
QCoro::Task<ActionOutcome> contacting(QCoro::Task<> link) {
    co_await std::move(link);
    co_return ActionOutcome{};
}

// Waits for a staff action and shows its outcome; a failure shows as `failed` words it. Nothing is
// shown once the screen is gone.
QCoro::Task<> report(QPointer<DashboardScreen> screen, QCoro::Task<ActionOutcome> action,
                     QString (TextCatalog::*failed)(const QString& error) const) {
    const TextCatalog& t = Language::texts();
    ActionOutcome outcome;
    try {
        outcome = co_await std::move(action);
    } catch (...) {
        // Any exception becomes a problem outcome: for a status change, changementEtatImpossible
        // gets the error's message text.
        outcome = ActionOutcome{(t.*failed)(errorMessage(std::current_exception())), true};
    }
    // The QPointer is null when the screen was destroyed during the await, and then nothing is
    // shown.
    if (screen && outcome.text)
        screen->showMessage(*outcome.text, outcome.problem);
}

} // namespace

QCoro::Task<> DashboardScreen::changeStatus(BrevaloOrder order, OrderStatus status) {
    QCoro::Task<ActionOutcome> action = changingStatus(*m_controller, std::move(order), std::move(status));
    co_await report(this, std::move(action), &TextCatalog::changementEtatImpossible);
}

QCoro::Task<> DashboardScreen::sendReady(BrevaloOrder order) {
    const auto& t = Language::texts();
    // Guards the rest, since the screen may be deleted while the question is open.
    QPointer<DashboardScreen> self(this);
    if (order.isReadySent()) {
        // Named: GCC 12 destroys a temporary aggregate of a co_await expression twice.
        const Question question{
            .title = t.emailDejaEnvoyeTitre(),
            .text = t.emailDejaEnvoyeTexte(order.ticket().orderReference(), order.readySentLabel()),
            .yes = t.renvoyer(),
            .iconColor = theme::kAlreadySentIcon,
            .icon = icons::Icon::MailRead};
        const bool again = co_await ask(this, question);
        if (!again || !self)
            co_return;
    }
    QCoro::Task<ActionOutcome> action = sendingReady(*m_controller, std::move(order));
    // Passes the guarded pointer rather than this, which may no longer be valid after the
    // question.
    co_await report(self, std::move(action), &TextCatalog::envoiImpossible);
}

QCoro::Task<> DashboardScreen::sendReadySms(BrevaloOrder order) {
    QCoro::Task<ActionOutcome> action = contacting(m_contact.sendReadySms(std::move(order)));
    co_await report(this, std::move(action), &TextCatalog::smsImpossible);
}

QCoro::Task<> DashboardScreen::callCustomer(BrevaloOrder order) {
    QCoro::Task<ActionOutcome> action = contacting(m_contact.call(std::move(order)));
    co_await report(this, std::move(action), &TextCatalog::appelImpossible);
}

QCoro::Task<> DashboardScreen::reprint(BrevaloOrder order) {
    QCoro::Task<ActionOutcome> action = reprinting(*m_controller, std::move(order));
    co_await report(this, std::move(action), &TextCatalog::impressionImpossible);
}

QCoro::Task<> DashboardScreen::setOpenToday(bool open) {
    const auto& t = Language::texts();
    QPointer<DashboardScreen> self(this);
    // Only closing asks; reopening goes straight to the controller.
    if (!open) {
        const Question question{.title = t.fermerAujourdhuiTitre(),
                                .text = t.fermerAujourdhuiTexte(),
                                .yes = t.fermerPourAujourdhui(),
                                .iconColor = theme::kCloseToday,
                                .icon = icons::Icon::Store,
                                .destructive = true};
        const bool close = co_await ask(this, question);
        if (!close || !self)
            co_return;
    }
    QCoro::Task<ActionOutcome> action = settingOpenToday(*m_controller, open);
    co_await report(self, std::move(action), &TextCatalog::ouvertureModifImpossible);
}

void DashboardScreen::startOpenToday(bool open) {
    // Runs the task without awaiting it; the log category and text go to startDetached for its
    // ending.
    startDetached(setOpenToday(open), lcDesk(), QStringLiteral("Opening for today not changed"));
}

void DashboardScreen::refresh() {
    startDetached(m_controller->refresh(), lcDesk(), QStringLiteral("Refresh asked by the staff ended"));
}

void DashboardScreen::startScreen(std::function<QWidget*()> screen) {
    startDetached(openScreen(std::move(screen)), lcDesk(), QStringLiteral("Screen above the dashboard ended"));
}

void DashboardScreen::openSettings() {
    // Without a settings factory the button does nothing.
    if (!m_screens.settings)
        return;
    // The factory receives the controller to build the settings screen from.
    startScreen([this] { return m_screens.settings(*m_controller); });
}

QCoro::Task<> DashboardScreen::pickDate() {
    QPointer<DashboardScreen> self(this);
    // Starts from the selected day, or the controller's today when none is selected; text that
    // does not parse as an ISO date falls back to the system date.
    QDate initial =
        QDate::fromString(m_controller->selectedDate().value_or(m_controller->today()), Qt::ISODate);
    if (!initial.isValid())
        initial = QDate::currentDate();
    QDate latest = QDate::fromString(m_controller->today(), Qt::ISODate);
    if (!latest.isValid())
        latest = QDate::currentDate();
    // The latest pickable day is a week after today: a today of the 10th allows up to the 17th.
    latest = latest.addDays(7);

    const QString title = Language::texts().choisirDate();
    const std::optional<QDate> picked = co_await askForDay(this, title, initial, latest);
    if (!picked || !self)
        co_return;
    // Expanded-card choices are dropped before the day changes.
    self->m_cards->forgetExpandedChoices();
    co_await self->m_controller->setDate(*picked);
}

QCoro::Task<> DashboardScreen::openScreen(std::function<QWidget*()> screen) {
    // An empty factory or no enclosing screen stack opens nothing, and then no reload follows.
    if (!screen)
        co_return;
    ScreenStack* stack = ScreenStack::of(this);
    if (!stack)
        co_return;
    QPointer<DashboardScreen> self(this);
    QWidget* opened = screen();
    stack->push(opened);
    // Waits until the pushed screen closes, then reloads settings if the dashboard still exists.
    co_await closingOf(opened);
    if (self)
        co_await self->m_controller->reloadSettings();
}

QCoro::Task<> DashboardScreen::setUpPrinter() {
    if (!m_screens.printerSetup)
        co_return;
    QPointer<DashboardScreen> self(this);
    // Copied before the await, so the call does not go through the member after the screen may be
    // gone.
    const PrinterSetup setup = m_screens.printerSetup;
    co_await setup(this, std::nullopt);
    if (self)
        co_await self->m_controller->reloadSettings();
}

} // namespace brevalo
