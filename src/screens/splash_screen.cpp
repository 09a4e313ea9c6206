/*
 * Shows the logo centred on the screen, with the name and the tagline in a column below it, and
 * hands over to the next screen after a fixed delay. The first show starts a one-shot timer for
 * the display time; the first paint schedules a fade of the name-and-tagline block from
 * transparent to opaque. When the timer fires, delayOver asks the enclosing ScreenStack to replace
 * the splash with the screen built by the given function, then reports whether that happened.
 * Flags make the timer and the fade each start only once.
 */
#include "screens/splash_screen.h"

#include "components/screen_stack.h"
#include "components/theme.h"
#include "l10n/language.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

namespace brevalo {

SplashScreen::SplashScreen(NextScreen next, std::chrono::milliseconds duration,
                           std::chrono::milliseconds fade, QWidget* parent)
    : QWidget(parent)
    , m_next(std::move(next))
    , m_duration(duration)
    , m_fade(fade)
    , m_logo(new QLabel(this))
    , m_taglineBlock(new QWidget(this))
    , m_name(new QLabel(m_taglineBlock))
    , m_tagline(new QLabel(m_taglineBlock))
    , m_taglineOpacity(new QGraphicsOpacityEffect(m_taglineBlock)) {
    setObjectName(QStringLiteral("splash"));
    setAttribute(Qt::WA_StyledBackground);

    m_logo->setObjectName(QStringLiteral("splashLogo"));
    m_logo->setAlignment(Qt::AlignCenter);
    // The pixmap is scaled in device pixels and tagged with the ratio; e.g. a size of 120 at ratio
    // 2 gives a 240-pixel image drawn over 120 logical pixels.
    const qreal ratio = devicePixelRatioF();
    QPixmap logo(kLogo);
    // A resource that fails to load leaves the logo label empty rather than scaling a null pixmap.
    if (!logo.isNull()) {
        const int side = qRound(theme::kSplashLogoSize * ratio);
        logo = logo.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        logo.setDevicePixelRatio(ratio);
        m_logo->setPixmap(logo);
    }

    m_name->setObjectName(QStringLiteral("splashName"));
    m_tagline->setObjectName(QStringLiteral("splashTagline"));
    for (QLabel* label : {m_name, m_tagline}) {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // Plain text, so the catalog strings are never read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }
    auto* column = new QVBoxLayout(m_taglineBlock);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(theme::kSplashNameGap);
    column->addWidget(m_name);
    column->addWidget(m_tagline);
    column->addStretch();
    // The block starts fully transparent; afterFirstFrame fades it in.
    m_taglineOpacity->setOpacity(0.0);
    m_taglineBlock->setGraphicsEffect(m_taglineOpacity);
    retranslate();
}

void SplashScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Showing the splash again does not start a second timer.
    if (m_started)
        return;
    m_started = true;
    // The timer has the splash as its context, so it is dropped if the splash is deleted first.
    QTimer::singleShot(m_duration, this, &SplashScreen::delayOver);
}

void SplashScreen::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (m_firstFrameSeen)
        return;
    m_firstFrameSeen = true;
    // Once the frame being drawn is on screen, not while it is being drawn.
    QTimer::singleShot(0, this, &SplashScreen::afterFirstFrame);
}

void SplashScreen::afterFirstFrame() {
    // A splash hidden before its first frame comes out skips the fade, and taglineVisible stays
    // false.
    if (!isVisible())
        return;
    m_visible = true;
    auto* animation = new QPropertyAnimation(m_taglineOpacity, "opacity", this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(static_cast<int>(kTaglineFade.count()));
    // The animation deletes itself when it ends.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SplashScreen::delayOver() {
    ScreenStack* stack = ScreenStack::of(this);
    // Hands over only while the splash is shown, sits in a ScreenStack and has a builder; in any
    // other case it just reports false.
    const bool handOver = isVisible() && stack && m_next;
    if (handOver)
        stack->replace(this, m_next(*stack), m_fade);
    // replace() deletes the splash later, so it is still whole here.
    emit delayEnded(handOver);
}

void SplashScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int side = theme::kSplashLogoSize;
    const QPoint centre = rect().center();
    m_logo->setGeometry(centre.x() - side / 2, centre.y() - side / 2, side, side);
    // The column starts a fixed distance below the centre and fills the rest; the width and height
    // are clamped to zero for windows too small to hold it.
    const int top = height() / 2 + theme::kSplashColumnBelowCentre;
    m_taglineBlock->setGeometry(theme::kSplashSideMargin, top,
                                qMax(0, width() - 2 * theme::kSplashSideMargin), qMax(0, height() - top));
}

void SplashScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void SplashScreen::retranslate() {
    // Called from the constructor and on each language change, so the logo's accessible name
    // follows the language too.
    const TextCatalog& texts = Language::texts();
    m_logo->setAccessibleName(texts.nomApplication());
    m_name->setText(texts.nomApplication());
    m_tagline->setText(texts.sloganAccueil());
    // The style sheet sets the name's family, size and weight; the spacing is kept from here.
    m_name->ensurePolished();
    QFont nameFont = m_name->font();
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, theme::kSplashNameLetterSpacing);
    m_name->setFont(nameFont);
}

} // namespace brevalo
