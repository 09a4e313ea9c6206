/*
 * Builds the dashboard's small panels: the open-today switch, the status bar, coloured banners, a
 * centred empty-state message and the order total footer. Each shows what its setters are given
 * or, for the status bar, what it reads from the OrdersController it holds by reference. The owner
 * must call rebuild or showCountdown when that state changes, since nothing here listens for it.
 * Texts are rich-text spans built by colored, and each panel with translated texts rebuilds them
 * on a LanguageChange event. The switch, banner and centred message hand clicks to callbacks given
 * at construction; the switch never changes its own state.
 */
#include "screens/dashboard_panels.h"

#include "components/flow_layout.h"
#include "components/progress_ring.h"
#include "components/theme.h"
#include "components/wrap_label.h"
#include "l10n/language.h"
#include "l10n/text_catalog.h"
#include "services/orders_controller.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace brevalo {
namespace {

// The text is escaped, so names and other user text cannot add markup; colored("5", color, true)
// gives one span with the colour as #rrggbb and bold weight.
QString colored(const QString& text, QRgb color, bool bold = false) {
    return QStringLiteral("<span style=\"color:%1;%2\">%3</span>")
        .arg(QColor(color).name(), bold ? QStringLiteral("font-weight:bold;") : QString(),
             text.toHtmlEscaped());
}

QLabel* iconLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    // The pointer passes through icons to the widget beneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

void setIcon(QLabel* label, icons::Icon icon, int size, QRgb color) {
    label->setPixmap(icons::pixmap(icon, size, QColor(color), label->devicePixelRatioF()));
    // Fixed to the icon's logical size so layouts do not stretch it.
    label->setFixedSize(size, size);
}

// A status-bar item saying why this desk prints nothing by itself: the pause sign and `text`.
QWidget* pausedPrintingItem(QWidget* parent, QLabel*& text) {
    auto* item = new QWidget(parent);
    auto* layout = new QHBoxLayout(item);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* pause = iconLabel(item);
    setIcon(pause, icons::Icon::Pause, 16, theme::kAutoPrintOff);
    text = new QLabel(item);
    text->setFont(theme::pixelFont(parent, 12));
    layout->addWidget(pause);
    layout->addWidget(text);
    return item;
}

} // namespace

QString countdownText(int seconds) {
    // Negatives become 0; 125 gives "2:05", and minutes are not padded or capped, so 3600 gives
    // "60:00".
    seconds = qMax(0, seconds);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// ---- OpenTodaySwitch

namespace {
constexpr int kKnobTrackWidth = 42;
constexpr int kKnobTrackHeight = 22;
constexpr double kSwitchScale = 0.8;
} // namespace

OpenTodaySwitch::OpenTodaySwitch(std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent)
    , m_onChanged(std::move(onChanged))
    , m_label(new QLabel(this)) {
    setObjectName(QStringLiteral("openTodaySwitch"));
    auto* layout = new QHBoxLayout(this);
    // The left margin leaves room for the painted track: 8 + round(42 × 0.8 = 33.6) + 6 = 48 px.
    layout->setContentsMargins(8 + qRound(kKnobTrackWidth * kSwitchScale) + 6, 4, 12, 4);
    layout->addWidget(m_label);
    m_label->setFont(theme::pixelFont(this, 13, true));
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::PointingHandCursor);
    retranslate();
}

void OpenTodaySwitch::setOpen(bool open) {
    // An unchanged state neither relabels nor repaints.
    if (m_open == open)
        return;
    m_open = open;
    retranslate();
    update();
}

void OpenTodaySwitch::setBusy(bool busy) {
    // Busy only disables: the paint dims the track and a release is then ignored.
    setEnabled(!busy);
}

QSize OpenTodaySwitch::sizeHint() const {
    // At least round(22 × 0.8 = 17.6) + 12 = 30 px high, so the track fits with a margin.
    return QWidget::sizeHint().expandedTo(QSize(0, qRound(kKnobTrackHeight * kSwitchScale) + 12));
}

void OpenTodaySwitch::retranslate() {
    const auto& t = Language::texts();
    const QRgb color = m_open ? theme::kOpenToday : theme::kClosedToday;
    m_label->setText(colored(m_open ? t.commandesOuvertes() : t.fermeAujourdhui(), color, true));
    setToolTip(t.bloquerCommandesAujourdhui());
}

void OpenTodaySwitch::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void OpenTodaySwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRgb color = m_open ? theme::kOpenToday : theme::kClosedToday;
    // A half-pixel inset puts the 1 px border on whole pixels.
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height gives a full pill, capped at a 20 px radius.
    const qreal radius = qMin(20.0, pill.height() / 2);
    painter.setPen(QPen(theme::withOpacity(color, 0.5), 1));
    painter.setBrush(theme::withOpacity(color, 0.1));
    painter.drawRoundedRect(pill, radius, radius);

    const qreal w = kKnobTrackWidth * kSwitchScale;
    const qreal h = kKnobTrackHeight * kSwitchScale;
    // The track starts 8 px in and is centred vertically, 33.6 × 17.6 px.
    const QRectF track(8, (height() - h) / 2, w, h);
    QColor trackColor(m_open ? theme::kOpenToday : theme::kClosedToday);
    if (!isEnabled())
        trackColor.setAlphaF(0.5f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, h / 2, h / 2);
    // The knob is 13.6 px, inset 2 px; it sits at the right end when open and the left end when
    // closed.
    const qreal knob = h - 4;
    const qreal knobX = m_open ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(QColor(theme::kWhite));
    painter.drawEllipse(QRectF(knobX, track.top() + 2, knob, knob));
}

void OpenTodaySwitch::mouseReleaseEvent(QMouseEvent* event) {
    // Only a left release inside an enabled switch counts; it asks for the opposite state, and the
    // switch shows it only once the owner calls setOpen.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && isEnabled() &&
        m_onChanged)
        m_onChanged(!m_open);
}

// ---- StatusBar

StatusBar::StatusBar(const OrdersController& controller, std::function<void(bool)> onOpenToday,
                     QWidget* parent)
    : QWidget(parent)
    , m_controller(controller) {
    setObjectName(QStringLiteral("statusBar"));
    auto* flow = new FlowLayout(this, 16, 4);
    flow->setContentsMargins(12, 6, 12, 7);

    m_switch = new OpenTodaySwitch(std::move(onOpenToday), this);
    flow->addWidget(m_switch);

    m_counters = new QWidget(this);
    auto* counters = new QHBoxLayout(m_counters);
    counters->setContentsMargins(0, 0, 0, 0);
    m_countersText = new QLabel(m_counters);
    m_countersText->setFont(theme::pixelFont(this, 13));
    counters->addWidget(m_countersText);
    flow->addWidget(m_counters);

    m_printer = new QWidget(this);
    auto* printer = new QHBoxLayout(m_printer);
    printer->setContentsMargins(0, 0, 0, 0);
    printer->setSpacing(4);
    m_printerIcon = iconLabel(m_printer);
    m_printerName = new QLabel(m_printer);
    m_printerName->setObjectName(QStringLiteral("statusPrinterName"));
    // A printer's name is the user's text, never markup.
    m_printerName->setTextFormat(Qt::PlainText);
    m_printerName->setFont(theme::pixelFont(this, 13));
    printer->addWidget(m_printerIcon);
    printer->addWidget(m_printerName);
    flow->addWidget(m_printer);

    m_countdown = new QWidget(this);
    auto* countdown = new QHBoxLayout(m_countdown);
    countdown->setContentsMargins(0, 0, 0, 0);
    countdown->setSpacing(4);
    m_clock = iconLabel(m_countdown);
    setIcon(m_clock, icons::Icon::Clock, 16, theme::kGrey);
    m_ring =
        new ProgressRing(theme::kProgressRingSize, theme::kProgressRingStroke, theme::kPrimary, m_countdown);
    m_countdownText = new QLabel(m_countdown);
    m_countdownText->setObjectName(QStringLiteral("statusCountdown"));
    QFont figures = theme::pixelFont(this, 13);
    // The interface fonts draw their figures at one width (Qt 6.4 cannot ask for "tnum"); the fixed
    // minimum width keeps the items after the countdown from moving as it counts down.
    m_countdownText->setFont(figures);
    m_countdownText->setMinimumWidth(QFontMetrics(figures).horizontalAdvance(QStringLiteral("00:00")));
    countdown->addWidget(m_clock);
    countdown->addWidget(m_ring);
    countdown->addWidget(m_countdownText);
    flow->addWidget(m_countdown);

    m_autoPrintOff = pausedPrintingItem(this, m_autoPrintOffText);
    flow->addWidget(m_autoPrintOff);
    m_otherDesk = pausedPrintingItem(this, m_otherDeskText);
    m_otherDeskText->setObjectName(QStringLiteral("statusOtherDesk"));
    flow->addWidget(m_otherDesk);

    // Fills every item from the controller, then the countdown from its current seconds.
    rebuild();
    showCountdown(controller.secondsToRefresh());
}

int StatusBar::heightForWidth(int width) const {
    // The flow layout wraps items, so the bar's height depends on the width it gets.
    return layout()->heightForWidth(width);
}

void StatusBar::rebuild() {
    const auto& t = Language::texts();
    const bool configured = m_controller.shopConfigured();
    const auto& info = m_controller.shopInfo();

    // The switch needs both a configured shop and known shop info.
    m_switch->setVisible(configured && info.has_value());
    if (info) {
        // Open is the inverse of closed today; busy comes from the controller.
        m_switch->setOpen(!info->closedToday());
        m_switch->setBusy(m_controller.openTodayBusy());
    }

    m_counters->setVisible(configured);
    m_countersText->setText(
        colored(t.aImprimer() + QStringLiteral(" : "), theme::kSubTextGrey) +
        colored(QString::number(m_controller.toPrintCount()), theme::kToPrintCount, true) +
        QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;") +
        colored(t.imprimees() + QStringLiteral(" : "), theme::kSubTextGrey) +
        colored(QString::number(m_controller.printedCount()), theme::kNearBlack, true));

    const auto& printer = m_controller.printerConfig();
    QString name;
    QRgb color;
    // Without a printer config, the icon and short text use the no-printer colour; otherwise the
    // colour tells a print error from a healthy printer.
    if (!printer) {
        setIcon(m_printerIcon, icons::Icon::PrinterOff, 18, theme::kNoPrinter);
        name = t.aucuneImprimanteCourt();
        color = theme::kNoPrinter;
    } else {
        color = m_controller.printError() ? theme::kPrinterWarning : theme::kPrinterHealthy;
        setIcon(m_printerIcon, icons::Icon::Printer, 18, color);
        name = printer->name();
    }
    // Names wider than the maximum are cut with an ellipsis, and only then does the tooltip carry
    // the full name.
    const QString elided =
        m_printerName->fontMetrics().elidedText(name, Qt::ElideRight, theme::kPrinterNameMaxWidth);
    m_printerName->setText(elided);
    m_printerName->setToolTip(elided == name ? QString() : name);
    m_printerName->setMaximumWidth(theme::kPrinterNameMaxWidth);

    m_countdown->setVisible(configured);
    // While loading, the progress ring takes the clock's place.
    m_clock->setVisible(!m_controller.loading());
    m_ring->setVisible(m_controller.loading());

    // The text is set even while hidden, so it is current when auto-print turns off.
    m_autoPrintOff->setVisible(!m_controller.autoPrintEnabled());
    m_autoPrintOffText->setText(colored(t.impressionAutoDesactivee(), theme::kAutoPrintOff));
    // Automatic printing is on here, and held because another desk of the shop prints.
    const std::optional<QString>& printingDesk = m_controller.printingDesk();
    // Shown only with auto-print on and a printing desk named; the text is updated only when a
    // name exists.
    m_otherDesk->setVisible(m_controller.autoPrintEnabled() && printingDesk.has_value());
    if (printingDesk) {
        m_otherDeskText->setText(colored(t.autrePosteImprime(*printingDesk), theme::kAutoPrintOff));
        // The accessible name is the catalog's text without the colour markup.
        m_otherDeskText->setAccessibleName(t.autrePosteImprime(*printingDesk));
    }
    // Items may have appeared or vanished, changing the height the bar needs.
    updateGeometry();
}

void StatusBar::showCountdown(int seconds) {
    m_countdownText->setText(colored(brevalo::countdownText(seconds), theme::kGrey));
    // The label holds markup, so the plain text is kept in a property for countdownText.
    m_countdownText->setProperty("plainText", brevalo::countdownText(seconds));
}

QString StatusBar::countdownText() const {
    return m_countdownText->property("plainText").toString();
}

void StatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(theme::kStatusBarBackground));
    // A 1 px line along the bottom edge.
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(theme::kStatusBarLine));
}

void StatusBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        rebuild();
    QWidget::changeEvent(event);
}

// ---- Banner

Banner::Banner(QRgb color, icons::Icon icon, std::function<void()> action, QWidget* parent)
    : QWidget(parent)
    , m_color(color) {
    setObjectName(QStringLiteral("banner"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 8, 6);
    layout->setSpacing(10);
    auto* iconWidget = iconLabel(this);
    setIcon(iconWidget, icon, 20, theme::kWhite);
    m_message = new WrapLabel(this);
    m_message->setObjectName(QStringLiteral("bannerText"));
    m_message->setFont(theme::pixelFont(this, 13));
    theme::setTextColor(m_message, QColor(theme::kWhite));
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("bannerButton"));
    m_button->setFlat(true);
    m_button->setCursor(Qt::PointingHandCursor);
    QPalette white = m_button->palette();
    white.setColor(QPalette::WindowText, QColor(theme::kWhite));
    white.setColor(QPalette::ButtonText, QColor(theme::kWhite));
    m_button->setPalette(white);
    QFont buttonFont = theme::pixelFont(this, 14, true);
    m_button->setFont(buttonFont);
    layout->addWidget(iconWidget, 0, Qt::AlignVCenter);
    layout->addWidget(m_message, 1);
    layout->addWidget(m_button, 0, Qt::AlignVCenter);
    // The action is moved into the lambda and called on each click.
    connect(m_button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
}

void Banner::setTexts(const QString& message, const QString& button) {
    // The message is set only when it differs; the button text is always set.
    if (m_message->text() != message)
        m_message->setText(message);
    m_button->setText(button);
}

QString Banner::message() const {
    return m_message->text();
}

void Banner::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor(m_color));
}

// ---- CenteredMessage

CenteredMessage::CenteredMessage(icons::Icon icon, std::function<void()> action, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addStretch();
    auto* iconWidget = iconLabel(this);
    setIcon(iconWidget, icon, 48, theme::kLightGrey);
    layout->addWidget(iconWidget, 0, Qt::AlignHCenter);
    layout->addSpacing(12);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("centeredMessage"));
    m_message->setAlignment(Qt::AlignHCenter);
    m_message->setWordWrap(true);
    theme::setTextColor(m_message, QColor(theme::kGrey));
    layout->addWidget(m_message);
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("centeredButton"));
    // Hidden until setTexts gives a non-empty button text.
    m_button->setVisible(false);
    layout->addSpacing(16);
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    layout->addStretch();
    // Without an action the button has no handler.
    if (action)
        connect(m_button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
}

void CenteredMessage::setTexts(const QString& message, const QString& button) {
    m_message->setText(message);
    m_button->setText(button);
    // An empty button text hides the button.
    m_button->setVisible(!button.isEmpty());
}

QString CenteredMessage::message() const {
    return m_message->text();
}

// ---- TotalFooter

TotalFooter::TotalFooter(QWidget* parent)
    : QLabel(parent) {
    setObjectName(QStringLiteral("totalFooter"));
    setAlignment(Qt::AlignHCenter);
    setFont(theme::pixelFont(this, 14));
    retranslate();
}

void TotalFooter::setCount(qsizetype count) {
    // An unchanged count rebuilds nothing.
    if (count == m_count)
        return;
    m_count = count;
    retranslate();
}

void TotalFooter::retranslate() {
    const auto& t = Language::texts();
    // The suffix receives the count, so its wording can depend on it.
    setText(colored(t.totalPrefixe(), theme::kSubTextGrey) +
            colored(QString::number(m_count), theme::kNearBlack, true) +
            colored(t.totalSuffixe(m_count), theme::kNearBlack));
}

void TotalFooter::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QLabel::changeEvent(event);
}

} // namespace brevalo
