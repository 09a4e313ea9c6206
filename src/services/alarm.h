#pragma once

#include "services/clock.h"

#include <chrono>
#include <memory>
#include <optional>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

namespace brevalo {

// Decides when the unattended desk calls for someone: while orders of today cannot be printed by
// themselves, or the shop has not answered for a while, it is raised and asks for its sound at
// once and every kRepeat; the staff may silence it for kSnooze without ending it; it ends by itself
// the moment every cause has cleared. With automatic printing off it also asks for the new-order
// chime again every kChimeRepeat until someone touches the desk.
//
// It knows no widgets and plays nothing itself: the order desk feeds it the causes and plays what
// soundDue asks for, the screens show what it holds. Time is the injected clock's.
class Alarm : public QObject {
    Q_OBJECT

public:
    // The shop may fail a refresh or two (a router restarting) before anyone is called.
    static constexpr std::chrono::minutes kShopGrace{2};
    static constexpr std::chrono::seconds kRepeat{30};
    static constexpr std::chrono::minutes kSnooze{5};
    static constexpr std::chrono::minutes kChimeRepeat{1};
    // How often the clock is looked at.
    static constexpr std::chrono::seconds kStep{1};

    struct Settings {
        // "Alarm when an order cannot print": off, nothing is raised.
        bool enabled = true;
        bool autoPrint = true;
        // The new-order sound; the alarm's own sound goes with the alarm.
        bool sound = true;
        // The new-order chime rings again until someone touches the desk, while automatic printing
        // is off.
        bool repeatChime = false;
    };

    // Orders of one day that automatic printing should have printed and has not, and why.
    struct PrintFailure {
        // YYYY-MM-DD
        QString day;
        // Ready to show, in the current language ("paper out").
        QString reason;
        // The orders' references, lowest id first.
        QStringList orders;

        bool operator==(const PrintFailure&) const = default;
    };

    enum class Sound { alarm, newOrder };

    explicit Alarm(std::shared_ptr<Clock> clock, QObject* parent = nullptr);

    // Looks at the clock every kStep until stop().
    void start();
    void stop();

    void setSettings(const Settings& settings);
    // The desk's day: a failure of another day no longer counts.
    void setToday(const QString& day);
    // None once every order of today that should print has printed.
    void setPrintFailure(std::optional<PrintFailure> failure);
    // A refresh failed with `error` (ready to show), or succeeded.
    void shopFailed(const QString& error);
    void shopReached();
    // A refresh found new orders.
    void newOrders();
    // Someone pressed or typed on the desk.
    void touched();
    // The staff's "I'm on it": no sound for kSnooze, the alarm still shown.
    void silence();

    // The clock moved: raises, ends, and asks for the sounds that are due.
    void step();

    bool raised() const { return m_raised; }
    bool silenced() const { return m_silencedUntil.has_value(); }
    // When the sound comes back, on the computer's clock; none while not silenced.
    std::optional<QDateTime> silencedUntil() const;
    // The causes as they count now: none when that cause does not stand.
    const std::optional<PrintFailure>& printFailure() const { return m_countedPrint; }
    const std::optional<QString>& shopError() const { return m_countedShop; }
    // Since when the shop has not answered, on the computer's clock, while that counts.
    const QDateTime& shopFailingSince() const { return m_shopFailingSinceWall; }

signals:
    // What is raised, silenced or counted changed.
    void changed();
    void soundDue(brevalo::Alarm::Sound sound);
    // The alarm ended because its causes cleared.
    void backToNormal();

private:
    void update();
    void raise();
    void end(bool causesCleared);
    void soundIfDue();
    void chimeIfDue();
    std::chrono::milliseconds now() const { return m_clock->steady(); }

    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<ClockTimer> m_timer;
    Settings m_settings;
    QString m_today;

    std::optional<PrintFailure> m_printFailure;
    std::optional<QString> m_shopError;
    std::chrono::milliseconds m_shopFailingSince{0};
    QDateTime m_shopFailingSinceWall;

    std::optional<PrintFailure> m_countedPrint;
    std::optional<QString> m_countedShop;
    bool m_raised = false;
    std::optional<std::chrono::milliseconds> m_silencedUntil;
    std::optional<std::chrono::milliseconds> m_nextSound;
    // New orders wait for someone; the next chime is due then.
    std::optional<std::chrono::milliseconds> m_nextChime;
};

} // namespace brevalo
