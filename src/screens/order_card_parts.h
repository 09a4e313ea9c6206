#pragma once

// The small companions of the order card: the payment and state badges, the grey detail line, the
// state drop-down, and the reading of a colour sent by the shop.

#include "components/wrap_label.h"
#include "models/brevalo_order.h"

#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QString>

namespace brevalo {

class FitLabel;

// A colour text from the shop (#RRGGBB or RRGGBB) as an opaque colour; grey when it is not exactly
// six hexadecimal digits once its first "#" is removed.
QColor parseHex(const QString& text);

// Paid or balance due, in green or red; hidden for any other payment state.
class PaymentBadge : public QFrame {
    Q_OBJECT

public:
    explicit PaymentBadge(QWidget* parent = nullptr);

    // Shows the order's payment state in the current language.
    void setOrder(const BrevaloOrder& order);

private:
    QWidget* m_paidRow;
    QLabel* m_paidIcon;
    FitLabel* m_paidLabel;
    QLabel* m_dueTitle;
    QLabel* m_dueAmount;
    QLabel* m_duePaid;
};

// The order's state on the shop: its name in the state's colour inside a white pill outlined in that
// colour, cut with an ellipsis when the pill is too narrow.
class Badge : public QWidget {
    Q_OBJECT

public:
    explicit Badge(QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const { return m_label; }
    void setColor(const QColor& color);
    QColor color() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    QColor m_color;
};

// A grey detail line under the customer's name.
class SubText : public WrapLabel {
    Q_OBJECT

public:
    explicit SubText(QWidget* parent = nullptr);
};

// The drop-down of order states: each entry a dot in the state's colour and the state's name, the
// shown entry cut with an ellipsis when too long; with no entry selected it shows its placeholder.
class StateComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit StateComboBox(QWidget* parent = nullptr);

    // The dot drawn before a state's name.
    static QPixmap dot(const QColor& color, qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Lets a label give up width to its neighbours (and wrap or shrink) instead of widening its column.
void yieldWidth(QWidget* widget);

} // namespace brevalo
