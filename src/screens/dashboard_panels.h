#pragma once

#include "components/icons.h"

#include <functional>
#include <QLabel>
#include <QList>
#include <QRgb>
#include <QWidget>

class QLabel;
class QPushButton;

namespace brevalo {

class OrdersController;
class ProgressRing;
class WrapLabel;

// A small on/off switch inside a pill that says whether online ordering is open today. Flipping it
// only asks: it keeps showing the shop's state until the shop reports the change.
class OpenTodaySwitch : public QWidget {
    Q_OBJECT

public:
    explicit OpenTodaySwitch(std::function<void(bool)> onChanged, QWidget* parent = nullptr);
    void setOpen(bool open);
    bool isOpen() const { return m_open; }
    void setBusy(bool busy);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    std::function<void(bool)> m_onChanged;
    bool m_open = true;
    QLabel* m_label;
};

// The band under the title bar: open today, counters, printer, next refresh, automatic printing off.
class StatusBar : public QWidget {
    Q_OBJECT

public:
    StatusBar(const OrdersController& controller, std::function<void(bool)> onOpenToday,
              QWidget* parent = nullptr);

    // Everything but the countdown, from the controller.
    void rebuild();
    // The countdown alone.
    void showCountdown(int seconds);
    QString countdownText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const OrdersController& m_controller;
    OpenTodaySwitch* m_switch;
    QWidget* m_counters;
    QLabel* m_countersText;
    QWidget* m_printer;
    QLabel* m_printerIcon;
    QLabel* m_printerName;
    QWidget* m_countdown;
    QLabel* m_clock;
    ProgressRing* m_ring;
    QLabel* m_countdownText;
    QWidget* m_autoPrintOff;
    QLabel* m_autoPrintOffText;
    QWidget* m_otherDesk;
    QLabel* m_otherDeskText;
};

// {minutes}:{seconds}, seconds on two digits: 75 gives 1:15.
QString countdownText(int seconds);

// A coloured notice strip with a white icon, a message and one text button.
class Banner : public QWidget {
    Q_OBJECT

public:
    Banner(QRgb color, icons::Icon icon, std::function<void()> action, QWidget* parent = nullptr);
    void setTexts(const QString& message, const QString& button);
    QString message() const;
    QRgb color() const { return m_color; }
    QPushButton* button() const { return m_button; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRgb m_color;
    WrapLabel* m_message;
    QPushButton* m_button;
};

// Icon, message and an optional button, centred in the space they are given.
class CenteredMessage : public QWidget {
    Q_OBJECT

public:
    CenteredMessage(icons::Icon icon, std::function<void()> action = {}, QWidget* parent = nullptr);
    void setTexts(const QString& message, const QString& button = {});
    QString message() const;

private:
    QLabel* m_message;
    QPushButton* m_button;
};

// "Total: 3 orders" under the cards.
class TotalFooter : public QLabel {
    Q_OBJECT

public:
    explicit TotalFooter(QWidget* parent = nullptr);
    void setCount(qsizetype count);
    qsizetype count() const { return m_count; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    qsizetype m_count = 0;
};

} // namespace brevalo
