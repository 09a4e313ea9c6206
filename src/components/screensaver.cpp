/*
 * Draws a screensaver that covers its parent in black while a block with a logo and two lines of
 * text drifts and bounces off the edges. A ScreensaverClock animation calls advance on every frame
 * with the total elapsed time. advance takes the step since the last frame, moves the block with
 * advanceScreensaver and repaints the old and new block areas. layoutBlock recomputes the block
 * size, logo and fonts from the widget size, and runs on construction, resize and language change.
 * Any press is swallowed and reported through a queued onDismiss.
 */
#include "components/screensaver.h"

#include "components/icons.h"
#include "components/theme.h"
#include "l10n/language.h"

#include <QAbstractAnimation>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace brevalo {

// The frame clock: an animation that never ends within a day, asked for a new value on every frame.
class ScreensaverClock : public QAbstractAnimation {
public:
    static constexpr std::chrono::milliseconds kPeriod = std::chrono::hours(24);

    explicit ScreensaverClock(Screensaver* owner)
        : QAbstractAnimation(owner)
        , m_owner(owner) {
        // -1 loops forever, so the clock runs until it is stopped.
        setLoopCount(-1);
    }

    int duration() const override { return static_cast<int>(kPeriod.count()); }

protected:
    void updateCurrentTime(int currentTime) override {
        // The time since the start, also past the first period.
        m_owner->advance(std::chrono::milliseconds(currentTime) + currentLoop() * kPeriod);
    }

private:
    Screensaver* m_owner;
};

namespace {

constexpr double kBlockWidthRatio = 0.5;
constexpr double kBlockMinWidth = 180;
constexpr double kBlockMaxWidth = 360;
constexpr double kBlockHeightRatio = 0.78;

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
    // Example: text 400 wide in a block 300 wide gives factor 0.75 and no side offset; text 200
    // wide keeps factor 1 and starts 50 in.
    const qreal factor = natural > width && natural > 0 ? width / natural : 1.0;
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.translate(left + (width - natural * factor) / 2, top);
    painter.scale(factor, factor);
    // The baseline sits one ascent below top, so top is the line's upper edge.
    painter.drawText(QPointF(0, metrics.ascent()), text);
    painter.restore();
}

qreal lineHeight(const QString& text, const QFont& font, qreal width) {
    const QFontMetricsF metrics(font);
    const qreal natural = metrics.horizontalAdvance(text);
    // The same factor as in drawFittedLine, so the height matches the drawn, possibly shrunk line.
    const qreal factor = natural > width && natural > 0 ? width / natural : 1.0;
    return metrics.height() * factor;
}

} // namespace

QSizeF screensaverBlockSize(const QSizeF& zone) {
    // Example: a zone 1280 wide gives 640, capped to 360, and a height of 280.8; a zone 300 wide
    // gives 150, raised to 180, and a height of 140.4.
    const double w = std::clamp(zone.width() * kBlockWidthRatio, kBlockMinWidth, kBlockMaxWidth);
    return {w, kBlockHeightRatio * w};
}

ScreensaverMotion advanceScreensaver(const ScreensaverMotion& motion, const QSizeF& zone, const QSizeF& block,
                              std::chrono::duration<double> dt) {
    // A zero or backward step, an empty zone or an empty block leaves the motion as it is, which
    // advance then treats as nothing to repaint.
    if (dt.count() <= 0)
        return motion;
    if (zone.width() <= 0 || zone.height() <= 0 || block.isEmpty())
        return motion;
    // The far limits never fall below the margin, so in a zone too small for the block the block
    // stays at the margin.
    const double maxX = std::max(zone.width() - block.width() - kScreensaverMargin, kScreensaverMargin);
    const double maxY = std::max(zone.height() - block.height() - kScreensaverMargin, kScreensaverMargin);
    ScreensaverMotion next = motion;
    double x = motion.position.x() + motion.dx * kScreensaverSpeed * dt.count();
    double y = motion.position.y() + motion.dy * kScreensaverSpeed * dt.count();
    // Reaching an edge clamps the position and turns the direction away from it, so a block that
    // overshoots in one step lands exactly on the edge.
    if (x <= kScreensaverMargin) {
        x = kScreensaverMargin;
        next.dx = 1;
    } else if (x >= maxX) {
        x = maxX;
        next.dx = -1;
    }
    if (y <= kScreensaverMargin) {
        y = kScreensaverMargin;
        next.dy = 1;
    } else if (y >= maxY) {
        y = maxY;
        next.dy = -1;
    }
    next.position = QPointF(x, y);
    return next;
}

Screensaver::Screensaver(std::function<void()> onDismiss, QWidget* parent, const QString& logo)
    : QWidget(parent)
    , m_onDismiss(std::move(onDismiss))
    , m_clock(new ScreensaverClock(this))
    , m_logo(logo) {
    setObjectName(QStringLiteral("screensaver"));
    // With an opaque paint, Qt does not clear the background first, so paintEvent fills the dirty
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setFocusPolicy(Qt::NoFocus);
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    // Raised above its siblings so the black cover is drawn over the parent's other children.
    raise();
    layoutBlock();
    m_clock->start();
}

Screensaver::~Screensaver() {
    // Stopped here so no frame reaches advance while the screensaver is being destroyed.
    m_clock->stop();
}

void Screensaver::advance(std::chrono::milliseconds elapsed) {
    // elapsed keeps growing across loops, so the difference is the real time since the last frame.
    const std::chrono::duration<double> dt = elapsed - m_lastElapsed;
    m_lastElapsed = elapsed;
    const ScreensaverMotion next = advanceScreensaver(m_motion, m_zone, m_block, dt);
    if (next == m_motion)
        return;
    const QRectF before = blockRect();
    m_motion = next;
    // Repaints only the union of the old and new block rectangles, widened by two pixels for
    // antialiased edges.
    update(before.united(blockRect()).toAlignedRect().adjusted(-2, -2, 2, 2));
}

QRectF Screensaver::blockRect() const {
    return {m_motion.position, m_block};
}

void Screensaver::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutBlock();
}

void Screensaver::layoutBlock() {
    m_zone = size();
    m_block = screensaverBlockSize(m_zone);
    const double w = m_block.width();
    const qreal ratio = devicePixelRatioF();
    const int logoWidth = qRound(w * theme::kScreensaverLogoRatio);
    if (!m_logo.isNull()) {
        // Scaled in device pixels and tagged with the ratio, so the logo stays sharp on
        // high-density screens; without a logo the printer icon is drawn instead.
        m_logoScaled = m_logo.scaledToWidth(qRound(logoWidth * ratio), Qt::SmoothTransformation);
        m_logoScaled.setDevicePixelRatio(ratio);
    } else {
        m_logoScaled = icons::pixmap(icons::Icon::Printer, logoWidth, QColor(theme::kWhite), ratio);
    }
    m_signatureFont =
        monospaceFont(w * theme::kScreensaverSignatureRatio, false, theme::kScreensaverSignatureLetterSpacing);
    m_readyFont = monospaceFont(w * theme::kScreensaverReadyRatio, true, theme::kScreensaverReadyLetterSpacing);
    // The texts are read here, so a language change, which calls layoutBlock, picks up the new
    // ones.
    m_signature = Language::texts().signatureVeille();
    m_ready = Language::texts().pretAImprimer();
    update();
}

void Screensaver::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(theme::kBlack));
    if (m_block.isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF block = blockRect();
    const double w = block.width();
    const QSizeF logoSize = m_logoScaled.deviceIndependentSize();
    const qreal signatureHeight = lineHeight(m_signature, m_signatureFont, w);
    const qreal readyHeight = lineHeight(m_ready, m_readyFont, w);
    // The column of logo, gap, signature, line gap and ready line is centred vertically in the
    // block.
    const qreal columnHeight = logoSize.height() + theme::kScreensaverLogoGap + signatureHeight +
                               w * theme::kScreensaverLineGapRatio + readyHeight;
    qreal y = block.top() + (block.height() - columnHeight) / 2;
    painter.drawPixmap(QPointF(block.left() + (w - logoSize.width()) / 2, y), m_logoScaled);
    y += logoSize.height() + theme::kScreensaverLogoGap;
    drawFittedLine(painter, m_signature, m_signatureFont,
                   theme::withOpacity(theme::kWhite, theme::kScreensaverSignatureOpacity), block.left(), y, w);
    y += signatureHeight + w * theme::kScreensaverLineGapRatio;
    drawFittedLine(painter, m_ready, m_readyFont,
                   theme::withOpacity(theme::kWhite, theme::kScreensaverReadyOpacity), block.left(), y, w);
}

// Every press, click, touch or pen is taken here, so nothing underneath is ever pressed.
bool Screensaver::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        event->accept();
        dismiss();
        return true;
    // Accepted so they stop here and do not travel on to the parent; only presses dismiss.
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

void Screensaver::dismiss() {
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

bool Screensaver::eventFilter(QObject* watched, QEvent* event) {
    // Follows the parent's size; the resulting resize event lays the block out again.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void Screensaver::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        layoutBlock();
}

} // namespace brevalo
