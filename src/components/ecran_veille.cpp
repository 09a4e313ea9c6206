/*
 * Draws a screensaver over its parent: a black field on which a block with a logo and two lines of
 * text drifts and bounces off the edges. On every animation frame, HorlogeVeille calls _avancer
 * with the time since it started. _avancer passes the step to avancerVeille, a pure function of
 * position, direction, sizes and elapsed seconds, then repaints only the area the block left and
 * entered. _layoutBlock recomputes the block size, fonts, logo and texts on resize and on a
 * language change. Any press dismisses the screen through a queued call to the callback, and every
 * pointer event is swallowed.
 */
#include "components/ecran_veille.h"

#include "components/icons.h"
#include "screens/theme.h"
#include "services/langue.h"

#include <QAbstractAnimation>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace brevalo {

// The frame clock: an animation that never ends within a day, asked for a new value on every frame.
class HorlogeVeille : public QAbstractAnimation {
public:
    static constexpr std::chrono::milliseconds kPeriode = std::chrono::hours(24);

    explicit HorlogeVeille(EcranVeille* owner)
        : QAbstractAnimation(owner)
        , m_owner(owner) {
        setLoopCount(-1);
    }

    // QAbstractAnimation takes its duration as an int of milliseconds; a day is 86,400,000 ms,
    // which fits.
    int duration() const override { return static_cast<int>(kPeriode.count()); }

protected:
    void updateCurrentTime(int currentTime) override {
        // The time since the start, also past the first period.
        m_owner->_avancer(std::chrono::milliseconds(currentTime) + currentLoop() * kPeriode);
    }

private:
    EcranVeille* m_owner;
};

namespace {

constexpr double kLargeurBlocRatio = 0.5;
constexpr double kLargeurBlocMin = 180;
constexpr double kLargeurBlocMax = 360;
constexpr double kHauteurBlocRatio = 0.78;

// Tries the families in order and falls back to any monospace face. The pixel size is rounded and
// kept at 1 or more, since Qt refuses a size of zero or less.
QFont monospaceFont(double pixelSize, bool bold, double letterSpacing) {
    QFont font;
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("monospace"), QStringLiteral("Courier")});
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setBold(bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

// Draws one line centred across the block, shrunk as a whole when wider than the block.
void drawFittedLine(QPainter& painter, const QString& text, const QFont& font, const QColor& color,
                    qreal left, qreal top, qreal width) {
    const QFontMetricsF metrics(font);
    const qreal natural = metrics.horizontalAdvance(text);
    const qreal factor = natural > width && natural > 0 ? width / natural : 1.0;
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.translate(left + (width - natural * factor) / 2, top);
    painter.scale(factor, factor);
    painter.drawText(QPointF(0, metrics.ascent()), text);
    painter.restore();
}

// The height a line takes once shrunk the way drawFittedLine shrinks it, so the column height in
// paintEvent matches what is drawn.
qreal lineHeight(const QString& text, const QFont& font, qreal width) {
    const QFontMetricsF metrics(font);
    const qreal natural = metrics.horizontalAdvance(text);
    const qreal factor = natural > width && natural > 0 ? width / natural : 1.0;
    return metrics.height() * factor;
}

} // namespace

QSizeF tailleBlocVeille(const QSizeF& zone) {
    // Example: an 800-wide zone gives 400, clamped to 360, with a height of 280.8; a 300-wide zone
    // gives 150, raised to 180, with a height of 140.4.
    const double w = std::clamp(zone.width() * kLargeurBlocRatio, kLargeurBlocMin, kLargeurBlocMax);
    return {w, kHauteurBlocRatio * w};
}

MouvementVeille avancerVeille(const MouvementVeille& mouvement, const QSizeF& zone, const QSizeF& bloc,
                              std::chrono::duration<double> dt) {
    // When no time has passed or the time went backwards, the movement is returned unchanged,
    // which _avancer treats as nothing to repaint.
    if (dt.count() <= 0)
        return mouvement;
    // Without a laid-out zone or block there is nothing to move.
    if (zone.width() <= 0 || zone.height() <= 0 || bloc.isEmpty())
        return mouvement;
    // When the block does not fit inside the zone less its margins, the limit falls back to the
    // margin, so the block stays at the margin instead of going negative.
    const double maxX = std::max(zone.width() - bloc.width() - kMargeVeille, kMargeVeille);
    const double maxY = std::max(zone.height() - bloc.height() - kMargeVeille, kMargeVeille);
    MouvementVeille next = mouvement;
    double x = mouvement.position.x() + mouvement.dx * kVitesseVeille * dt.count();
    double y = mouvement.position.y() + mouvement.dy * kVitesseVeille * dt.count();
    // At an edge the position is clamped and the direction turned back inside, so even a long step
    // never carries the block out of the zone.
    if (x <= kMargeVeille) {
        x = kMargeVeille;
        next.dx = 1;
    } else if (x >= maxX) {
        x = maxX;
        next.dx = -1;
    }
    if (y <= kMargeVeille) {
        y = kMargeVeille;
        next.dy = 1;
    } else if (y >= maxY) {
        y = maxY;
        next.dy = -1;
    }
    next.position = QPointF(x, y);
    return next;
}

EcranVeille::EcranVeille(std::function<void()> onDismiss, QWidget* parent, const QString& logo)
    : QWidget(parent)
    , m_onDismiss(std::move(onDismiss))
    , m_horloge(new HorlogeVeille(this))
    , m_logo(logo) {
    setObjectName(QStringLiteral("ecranVeille"));
    // paintEvent fills every exposed pixel itself, so Qt does not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setFocusPolicy(Qt::NoFocus);
    // The screensaver starts at the parent's full rect and follows the parent's size through
    // eventFilter.
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    // Raised above its siblings so that it covers everything else in the parent.
    raise();
    _layoutBlock();
    m_horloge->start();
}

EcranVeille::~EcranVeille() {
    // The clock is stopped here, before QWidget's destructor deletes it as a child.
    m_horloge->stop();
}

void EcranVeille::_avancer(std::chrono::milliseconds elapsed) {
    // dt is the time since the previous frame; m_lastElapsed holds what the clock gave last time.
    const std::chrono::duration<double> dt = elapsed - m_lastElapsed;
    m_lastElapsed = elapsed;
    const MouvementVeille next = avancerVeille(m_mouvement, m_zone, m_bloc, dt);
    if (next == m_mouvement)
        return;
    const QRectF before = _blockRect();
    m_mouvement = next;
    // Repaints the union of the old and new block, widened by 2 pixels to take in antialiased
    // edges.
    update(before.united(_blockRect()).toAlignedRect().adjusted(-2, -2, 2, 2));
}

QRectF EcranVeille::_blockRect() const {
    return {m_mouvement.position, m_bloc};
}

void EcranVeille::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _layoutBlock();
}

void EcranVeille::_layoutBlock() {
    m_zone = size();
    m_bloc = tailleBlocVeille(m_zone);
    const double w = m_bloc.width();
    const qreal ratio = devicePixelRatioF();
    const int logoWidth = qRound(w * theme::kVeilleLogoRatio);
    if (!m_logo.isNull()) {
        // The logo is scaled in device pixels and then tagged with the ratio, so it is sharp at
        // its logical width.
        m_logoScaled = m_logo.scaledToWidth(qRound(logoWidth * ratio), Qt::SmoothTransformation);
        m_logoScaled.setDevicePixelRatio(ratio);
    } else {
        // Without a logo image, a white printer icon of the same width is drawn instead.
        m_logoScaled = icons::pixmap(icons::Icon::Printer, logoWidth, QColor(theme::kWhite), ratio);
    }
    m_signatureFont =
        monospaceFont(w * theme::kVeilleSignatureRatio, false, theme::kVeilleSignatureLetterSpacing);
    m_readyFont = monospaceFont(w * theme::kVeilleReadyRatio, true, theme::kVeilleReadyLetterSpacing);
    // The texts are read here, so a language change that calls this picks up the new ones.
    m_signature = Langue::textes().signatureVeille();
    m_ready = Langue::textes().pretAImprimer();
    update();
}

void EcranVeille::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Only the exposed rect is filled; because the widget paints opaquely, this fill has to cover
    // it entirely.
    painter.fillRect(event->rect(), QColor(theme::kBlack));
    if (m_bloc.isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF block = _blockRect();
    const double w = block.width();
    const QSizeF logoSize = m_logoScaled.deviceIndependentSize();
    const qreal signatureHeight = lineHeight(m_signature, m_signatureFont, w);
    const qreal readyHeight = lineHeight(m_ready, m_readyFont, w);
    const qreal columnHeight = logoSize.height() + theme::kVeilleLogoGap + signatureHeight +
                               w * theme::kVeilleLineGapRatio + readyHeight;
    // The logo, signature and ready line form one column, centred vertically in the block and
    // horizontally line by line.
    qreal y = block.top() + (block.height() - columnHeight) / 2;
    painter.drawPixmap(QPointF(block.left() + (w - logoSize.width()) / 2, y), m_logoScaled);
    y += logoSize.height() + theme::kVeilleLogoGap;
    drawFittedLine(painter, m_signature, m_signatureFont,
                   theme::withOpacity(theme::kWhite, theme::kVeilleSignatureOpacity), block.left(), y, w);
    y += signatureHeight + w * theme::kVeilleLineGapRatio;
    drawFittedLine(painter, m_ready, m_readyFont,
                   theme::withOpacity(theme::kWhite, theme::kVeilleReadyOpacity), block.left(), y, w);
}

// Every press, click, touch or pen is taken here, so nothing underneath is ever pressed.
bool EcranVeille::event(QEvent* event) {
    switch (event->type()) {
    // Every kind of press dismisses the screensaver.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        event->accept();
        _dismiss();
        return true;
    // Other pointer events are accepted and dropped, so they reach nothing else and do not dismiss
    // a second time.
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::Wheel:
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

void EcranVeille::_dismiss() {
    // From the event loop: the dashboard may delete the screensaver in onDismiss, which must not
    // happen while this press is still being delivered to it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_onDismiss)
                m_onDismiss();
        },
        Qt::QueuedConnection);
}

bool EcranVeille::eventFilter(QObject* watched, QEvent* event) {
    // Only the parent's resize is acted on, and the event is passed on rather than filtered out.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void EcranVeille::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A LanguageChange lays the block out again, so its texts are reread.
    if (event->type() == QEvent::LanguageChange)
        _layoutBlock();
}

} // namespace brevalo
