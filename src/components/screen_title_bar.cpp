/*
 * Builds the title bar of a pushed screen: a back arrow button and a bold title label in a
 * fixed-height row. The arrow's click and an Escape shortcut on the parent screen both call back.
 * back runs the screen's own back action when one is set and otherwise pops the screen through
 * goBack. retranslate reads the arrow's name through a catalogue member pointer, at construction,
 * on setBackName and on each language change.
 */
#include "components/screen_title_bar.h"

#include "components/icons.h"
#include "components/screen_stack.h"
#include "components/theme.h"
#include "l10n/language.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace brevalo {
namespace {
constexpr int kTitleSize = 20;
constexpr int kBarHeight = 56;
} // namespace

ScreenTitleBar::ScreenTitleBar(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("screenTitleBar"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(theme::kTitleBar));
    setPalette(palette);
    setFixedHeight(kBarHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 16, 8);
    layout->setSpacing(12);
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setAutoRaise(true);
    m_back->setIcon(QIcon(icons::pixmap(icons::Icon::ArrowBack, 24, QColor(theme::kWhite), devicePixelRatioF())));
    m_back->setIconSize(QSize(24, 24));
    m_back->setFixedSize(40, 40);
    m_back->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_back);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("screenTitle"));
    m_title->setFont(theme::pixelFont(this, kTitleSize, true));
    theme::setTextColor(m_title, QColor(theme::kWhite));
    layout->addWidget(m_title, 1);
    connect(m_back, &QToolButton::clicked, this, &ScreenTitleBar::back);
    // Attached to the parent with WidgetWithChildrenShortcut, so Escape works while focus is
    // anywhere inside the screen, not only on the bar.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), parent, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &ScreenTitleBar::back);
    retranslate();
}

void ScreenTitleBar::setTitle(const QString& title) {
    m_title->setText(title);
    m_title->setAccessibleName(title);
}

QString ScreenTitleBar::title() const {
    return m_title->text();
}

void ScreenTitleBar::setBackAction(std::function<void()> action) {
    m_backAction = std::move(action);
}

void ScreenTitleBar::setBackName(CatalogText name) {
    m_backName = name;
    retranslate();
}

void ScreenTitleBar::back() {
    if (m_backAction)
        m_backAction();
    else
        goBack();
}

void ScreenTitleBar::goBack() {
    ScreenStack* stack = ScreenStack::of(this);
    // Pops only when the bar sits on the top screen and another screen lies below, so a bar on a
    // covered screen, or on the last one, does nothing.
    if (stack && stack->count() > 1 && stack->top()->isAncestorOf(this))
        stack->pop();
}

void ScreenTitleBar::retranslate() {
    // Calls the stored catalogue member on the current language's texts; the back text is the
    // default.
    const QString name = (Language::texts().*m_backName)();
    m_back->setAccessibleName(name);
    m_back->setToolTip(name);
}

void ScreenTitleBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// The caller adds the body to the returned column, below the bar, with no margins or spacing
// between them.
QVBoxLayout* layOutUnderTitleBar(QWidget* screen, const QString& objectName, ScreenTitleBar* titleBar) {
    screen->setObjectName(objectName);
    screen->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titleBar);
    return layout;
}

} // namespace brevalo
