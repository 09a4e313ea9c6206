/*
 * Builds the small widgets an order card is made of, and the helpers they share. parseHex turns a
 * shop colour text into a QColor and falls back to theme::kUnreadableStateColor. Badge paints its
 * own pill and sizes itself from its label's font metrics. PaymentBadge switches between a paid
 * row and three due lines according to the order's payment status. StateComboBox paints its
 * current entry itself so that a long name is elided, and caches its colour dots by colour and
 * pixel ratio. yieldWidth lets wrapping labels such as SubText give up width without losing their
 * height-for-width behaviour.
 */
#include "screens/order_card_parts.h"

#include "components/cached_pixmap.h"
#include "components/fit_label.h"
#include "components/icons.h"
#include "components/wrap_label.h"
#include "components/theme.h"
#include "l10n/language.h"

#include <algorithm>
#include <QHBoxLayout>
#include <QPainter>
#include <QStylePainter>
#include <QVBoxLayout>

namespace brevalo {
namespace {

// Amounts such as "12,50 €" must never break between the figure and the currency sign.
QString unbreakable(QString text) {
    // QString::replace changes every space, not just the first, so the amount stays on one line
    // however many spaces it holds; the text is taken by value, so the caller's string is left as
    // it was.
    return text.replace(u' ', QChar(0x00A0));
}

// Accepts only ASCII 0-9, a-f and A-F, so digits from other scripts are refused.
bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

// Only the first '#' is removed, wherever it stands. Both "#12ab34" and "12ab34" are read, while
// "##12ab34" keeps one '#' and falls back to the unreadable colour.
QColor parseHex(const QString& text) {
    QString digits = text;
    if (const qsizetype hash = digits.indexOf(u'#'); hash >= 0)
        digits.remove(hash, 1);
    // Strictly six hex digits: no sign, no "0x", no spaces, which a looser number reader would take.
    if (digits.size() != 6 || !std::all_of(digits.cbegin(), digits.cend(), isHexDigit))
        return QColor(theme::kUnreadableStateColor);
    const uint value = digits.toUInt(nullptr, 16);
    // The check above leaves exactly six hex digits, so the value fits in 24 bits. For example,
    // "FF8000" gives 0xFF8000, which is split here into red 255, green 128 and blue 0, with full
    // alpha.
    return QColor(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>(value & 0xFF));
}

void yieldWidth(QWidget* widget) {
    // Changing only the horizontal policy keeps the height-for-width flag a wrapping label set.
    QSizePolicy policy = widget->sizePolicy();
    // With Ignored, the layout disregards the widget's width hint, so long text no longer widens
    // the column; the label wraps or shrinks within the width it is given.
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    widget->setSizePolicy(policy);
}

PaymentBadge::PaymentBadge(QWidget* parent)
    : QFrame(parent)
    , m_paidRow(new QWidget(this))
    , m_paidIcon(new QLabel(m_paidRow))
    , m_paidLabel(new FitLabel(m_paidRow))
    , m_dueTitle(new WrapLabel(this))
    , m_dueAmount(new WrapLabel(this))
    , m_duePaid(new WrapLabel(this)) {
    setObjectName(QStringLiteral("paymentBadge"));
    m_paidLabel->setObjectName(QStringLiteral("paymentPaidLabel"));
    m_dueTitle->setObjectName(QStringLiteral("paymentDueTitle"));
    m_dueAmount->setObjectName(QStringLiteral("paymentDueAmount"));
    m_duePaid->setObjectName(QStringLiteral("paymentDuePaid"));
    // The due lines wrap and take plain text only, so text from the order is never read as rich
    // text.
    for (QLabel* label : {m_dueTitle, m_dueAmount, m_duePaid}) {
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
    }
    // The check icon is rendered once, at the device pixel ratio the badge has when it is
    // constructed.
    m_paidIcon->setPixmap(icons::pixmap(icons::Icon::CheckCircle, theme::kPaymentIconSize,
                                        QColor(theme::kPaidText), devicePixelRatioF()));
    m_paidIcon->setFixedSize(theme::kPaymentIconSize, theme::kPaymentIconSize);

    auto* paidLayout = new QHBoxLayout(m_paidRow);
    paidLayout->setContentsMargins(0, 0, 0, 0);
    paidLayout->setSpacing(4);
    paidLayout->addWidget(m_paidIcon);
    paidLayout->addWidget(m_paidLabel, 1);

    auto* layout = new QVBoxLayout(this);
    const int padding = theme::kPaymentBadgePadding;
    // The sides get two pixels more than the theme padding and the top and bottom two pixels less.
    // With a padding of 8, the margins are 10, 6, 10, 6.
    layout->setContentsMargins(padding + 2, padding - 2, padding + 2, padding - 2);
    layout->setSpacing(0);
    for (QWidget* part : std::initializer_list<QWidget*>{m_paidRow, m_dueTitle, m_dueAmount, m_duePaid})
        layout->addWidget(part, 0, Qt::AlignLeft);
    // Stays hidden until setOrder finds a paid or due status.
    hide();
}

void PaymentBadge::setOrder(const BrevaloOrder& order) {
    const TextCatalog& texts = Language::texts();
    // Statuses are compared exactly. Any other string, including an empty or differently cased
    // one, hides the badge and leaves its labels untouched.
    const bool paid = order.paymentStatus() == u"paid";
    const bool due = order.paymentStatus() == u"due";
    setVisible(paid || due);
    if (!paid && !due)
        return;
    // The "status" style property lets the style sheet colour the badge differently for paid and
    // due.
    theme::setStyleProperty(this, "status", paid ? QStringLiteral("paid") : QStringLiteral("due"));
    m_paidRow->setVisible(paid);
    m_dueTitle->setVisible(due);
    m_dueAmount->setVisible(due);
    // The already-paid line appears only for a due order that has some payment; an amountPaid of 0
    // hides it.
    m_duePaid->setVisible(due && order.amountPaid() > 0);
    // All texts are set on every call, so a language change shows the next time setOrder runs.
    m_paidLabel->setText(texts.badgePaye());
    m_dueTitle->setText(texts.resteAPayer());
    m_dueAmount->setText(unbreakable(order.balanceDisplay()));
    m_duePaid->setText(texts.dejaPaye(unbreakable(order.amountPaidDisplay())));
}

Badge::Badge(QWidget* parent)
    : QWidget(parent)
    , m_color(theme::kUnreadableStateColor) {
    setObjectName(QStringLiteral("stateBadge"));
    QFont badgeFont = font();
    badgeFont.setPixelSize(theme::kStateBadgeFontSize);
    badgeFont.setBold(true);
    setFont(badgeFont);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void Badge::setLabel(const QString& label) {
    if (label == m_label)
        return;
    m_label = label;
    setAccessibleName(label);
    // A new label changes the size hint, so the layout is told with updateGeometry. Equal labels
    // return early above and cause no relayout.
    updateGeometry();
    update();
}

void Badge::setColor(const QColor& color) {
    if (color == m_color)
        return;
    // A colour change does not affect the size, so a repaint is enough.
    m_color = color;
    update();
}

QSize Badge::sizeHint() const {
    const QFontMetrics metrics(font());
    // Width is the label's advance plus horizontal padding on both sides; height is the font
    // height plus vertical padding on both sides. With paddings of 8 and 4, a 40-pixel label in a
    // 16-pixel-high font gives 56 by 24.
    return {metrics.horizontalAdvance(m_label) + 2 * theme::kStateBadgePaddingH,
            metrics.height() + 2 * theme::kStateBadgePaddingV};
}

QSize Badge::minimumSizeHint() const {
    // The pill may shrink down to its padding alone while keeping its text height; paintEvent then
    // elides the name to whatever width is left.
    return {2 * theme::kStateBadgePaddingH, sizeHint().height()};
}

void Badge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel antialiased outline on pixel centres, so it is not
    // clipped at the widget's edges.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(m_color, 1));
    painter.setBrush(QColor(theme::kWhite));
    painter.drawRoundedRect(box, theme::kStateBadgeRadius, theme::kStateBadgeRadius);
    const QRect textArea = rect().adjusted(theme::kStateBadgePaddingH, 0, -theme::kStateBadgePaddingH, 0);
    // Elided to the width inside the horizontal padding, so the name never runs over the outline.
    const QString shown = fontMetrics().elidedText(m_label, Qt::ElideRight, textArea.width());
    painter.setPen(m_color);
    painter.drawText(textArea, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

SubText::SubText(QWidget* parent)
    : WrapLabel(parent) {
    setObjectName(QStringLiteral("subText"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    yieldWidth(this);
}

StateComboBox::StateComboBox(QWidget* parent)
    : QComboBox(parent) {
    setObjectName(QStringLiteral("stateSelector"));
    setIconSize(QSize(theme::kStatusDotSize, theme::kStatusDotSize));
    // A minimum of four characters keeps long state names from widening the box. The expanding
    // policy takes whatever room the row offers, and paintEvent elides what does not fit.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QPixmap StateComboBox::dot(const QColor& color, qreal devicePixelRatio) {
    // Every expanded card lists the same states: each dot is drawn once.
    const QString key = QStringLiteral("brevalo-state-dot:%1:%2")
                            .arg(color.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(devicePixelRatio);
    // The side is in device pixels: a 10-pixel dot at a ratio of 1.5 gives 15.
    const int side = qRound(theme::kStatusDotSize * devicePixelRatio);
    return cachedPixmap(key, QSize(side, side), devicePixelRatio, [&](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        // Dividing by the ratio gives back the logical size, for example 15 / 1.5 = 10.
        const qreal diameter = side / devicePixelRatio;
        painter.drawEllipse(QRectF(0, 0, diameter, diameter));
    });
}

// The shown entry is drawn here only to cut a long state name with an ellipsis, which the style
// does not do.
void StateComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // With no current entry, the placeholder is shown in the palette's placeholder colour.
    if (currentIndex() < 0 && !placeholderText().isEmpty()) {
        option.currentText = placeholderText();
        option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
    }
    // The frame and arrow are drawn first; the label is drawn afterwards, once its text has been
    // elided.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    int room = field.width();
    // An icon takes its width plus a 4-pixel gap from the room. A 120-pixel field with a 10-pixel
    // dot leaves 106.
    if (!option.currentIcon.isNull())
        room -= option.iconSize.width() + 4;
    // qMax keeps the width at zero or above when the field is narrower than the icon.
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, qMax(0, room));
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace brevalo
