/*
 * Implements the alarm's state machine, driven by the desk's calls and a clock tick. Every setter,
 * shop report and each kStep tick funnels into update(). update() filters the raw causes by
 * settings, day and grace period, raises or ends the alarm, and then asks for whichever sounds are
 * due. Deadlines use the clock's steady time; the wall clock serves only the times shown to the
 * staff.
 */
#include "services/alarm.h"

#include "services/orders_log.h"

#include <utility>

namespace brevalo {

Alarm::Alarm(std::shared_ptr<Clock> clock, QObject* parent)
    : QObject(parent)
    , m_clock(std::move(clock)) {}

void Alarm::start() {
    // The returned handle is kept in m_timer, and stop() drops it.
    m_timer = m_clock->every(kStep, [this] { step(); });
}

void Alarm::stop() {
    m_timer.reset();
}

void Alarm::setSettings(const Settings& settings) {
    m_settings = settings;
    update();
}

void Alarm::setToday(const QString& day) {
    m_today = day;
    update();
}

void Alarm::setPrintFailure(std::optional<PrintFailure> failure) {
    m_printFailure = std::move(failure);
    update();
}

void Alarm::shopFailed(const QString& error) {
    if (!m_shopError) {
        // Only the first failure of an outage sets the start, so repeated failures do not push
        // back the grace: failures at 0 s and 90 s make the shop count from 120 s.
        m_shopFailingSince = now();
        m_shopFailingSinceWall = m_clock->now();
    }
    m_shopError = error;
    update();
}

void Alarm::shopReached() {
    m_shopError.reset();
    update();
}

void Alarm::newOrders() {
    // The first chime is the order desk's own; this one is the reminder.
    m_nextChime = now() + kChimeRepeat;
    chimeIfDue();
}

void Alarm::touched() {
    // Touching cancels only the reminder chime; the alarm itself keeps sounding.
    m_nextChime.reset();
}

void Alarm::silence() {
    // A second press while already silenced does nothing, so it never extends the snooze.
    if (!m_raised || m_silencedUntil)
        return;
    m_silencedUntil = now() + kSnooze;
    qCInfo(lcOrders).noquote() << QStringLiteral("Alarm silenced by the staff (\"I'm on it\") for %1 minutes")
                                      .arg(kSnooze.count());
    emit changed();
}

std::optional<QDateTime> Alarm::silencedUntil() const {
    if (!m_silencedUntil)
        return std::nullopt;
    // Converts the remaining steady time to the wall clock: with 240000 ms left, the wall time now
    // plus four minutes.
    return m_clock->now().addMSecs((*m_silencedUntil - now()).count());
}

void Alarm::step() {
    update();
}

namespace {

QString describe(const std::optional<Alarm::PrintFailure>& print, const std::optional<QString>& shop,
                 const QDateTime& shopSince) {
    QStringList causes;
    if (print)
        causes.append(QStringLiteral("orders of %1 not printed (%2): %3")
                          .arg(print->day, print->orders.join(QStringLiteral(", ")), print->reason));
    if (shop)
        causes.append(QStringLiteral("shop unreachable since %1: %2")
                          .arg(shopSince.toString(QStringLiteral("HH:mm:ss")), *shop));
    return causes.join(QStringLiteral("; "));
}

} // namespace

void Alarm::update() {
    std::optional<PrintFailure> print;
    // A failure with no orders, or of a day other than today, does not count; an unknown day
    // (empty) accepts any failure.
    const bool printStands = m_printFailure && !m_printFailure->orders.isEmpty() &&
                             (m_today.isEmpty() || m_printFailure->day == m_today);
    if (m_settings.enabled && m_settings.autoPrint && printStands)
        print = m_printFailure;
    std::optional<QString> shop;
    // The grace is measured on steady time, so a shop failing since 0 s counts from 120 s, at the
    // first update after that.
    if (m_settings.enabled && m_shopError && now() - m_shopFailingSince >= kShopGrace)
        shop = m_shopError;

    // newCause means a cause appeared where none stood; counted means any cause's content changed,
    // such as one more unprinted order.
    const bool newCause = (print && !m_countedPrint) || (shop && !m_countedShop);
    const bool counted = print != m_countedPrint || shop != m_countedShop;
    m_countedPrint = std::move(print);
    m_countedShop = std::move(shop);
    const bool stands = m_countedPrint || m_countedShop;

    if (stands && !m_raised) {
        raise();
    } else if (stands && newCause) {
        // Someone silenced it for another cause: this one is news.
        qCWarning(lcOrders).noquote() << "Alarm cause added:"
                                      << describe(m_countedPrint, m_countedShop, m_shopFailingSinceWall);
        m_silencedUntil.reset();
        m_nextSound = now();
    } else if (!stands && m_raised) {
        // Switched off, or automatic printing switched off, is not the cause clearing.
        end(!printStands && !m_shopError);
        // end() already emitted changed, and no sound or chime is asked for on the way out.
        return;
    }
    if (counted)
        emit changed();
    soundIfDue();
    chimeIfDue();
}

void Alarm::raise() {
    m_raised = true;
    m_silencedUntil.reset();
    m_nextSound = now();
    qCWarning(lcOrders).noquote() << "Alarm raised:"
                                  << describe(m_countedPrint, m_countedShop, m_shopFailingSinceWall);
}

void Alarm::end(bool causesCleared) {
    m_raised = false;
    m_silencedUntil.reset();
    m_nextSound.reset();
    qCInfo(lcOrders).noquote() << (causesCleared ? "Alarm ended: its causes cleared"
                                                 : "Alarm ended: switched off in the settings");
    emit changed();
    if (causesCleared)
        emit backToNormal();
}

void Alarm::soundIfDue() {
    if (!m_raised)
        return;
    // The snooze ran out while causes still stand, so the sound resumes at once.
    if (m_silencedUntil && now() >= *m_silencedUntil) {
        qCInfo(lcOrders).noquote() << "Alarm sounds again: the silence ended and"
                                   << describe(m_countedPrint, m_countedShop, m_shopFailingSinceWall);
        m_silencedUntil.reset();
        m_nextSound = now();
        emit changed();
    }
    if (m_silencedUntil || !m_nextSound || now() < *m_nextSound)
        return;
    // Raised at 0 s, it sounds at 0, 30 and 60 s until silenced or ended.
    m_nextSound = now() + kRepeat;
    emit soundDue(Sound::alarm);
}

void Alarm::chimeIfDue() {
    if (!m_nextChime || now() < *m_nextChime)
        return;
    // These settings cancel the reminder outright rather than postpone it.
    if (m_settings.autoPrint || !m_settings.repeatChime || !m_settings.sound) {
        m_nextChime.reset();
        return;
    }
    // Rescheduled even when held back below, so the chime resumes a minute later instead of at
    // once.
    m_nextChime = now() + kChimeRepeat;
    // One sound at a time: the alarm already calls someone.
    if (m_raised && !m_silencedUntil)
        return;
    emit soundDue(Sound::newOrder);
}

} // namespace brevalo
