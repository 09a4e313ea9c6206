/*
 * Overlays its parent with a dimmed backdrop and a menu panel that slides in from the right edge.
 * One QVariantAnimation drives the shown fraction from 0 to 1 and back; each step calls
 * placePanel, which moves the panel and repaints the backdrop with a darkness scaled by that
 * fraction. open and dismiss flip the open flag, switch mouse transparency, move the keyboard
 * focus in or back, and restart the animation from the current fraction; the widget hides itself
 * only when a slide-out ends. Every entry is wired to an Actions member through closeThenRun, and
 * the texts are set again on each language change.
 */
#include "screens/side_menu.h"

#include "components/elided_label.h"
#include "components/filled_panel.h"
#include "components/icons.h"
#include "l10n/text_catalog.h"
#include "components/theme.h"
#include "l10n/language.h"

#include <optional>
#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace brevalo {
namespace {

// Time for one full slide, in or out.
constexpr auto kSlideDuration = std::chrono::milliseconds(250);

// One line of the menu: an icon, a title and, for some, a second line under it.
class MenuEntry : public QAbstractButton {
public:
    // WA_Hover makes the entry repaint when the pointer enters or leaves, which the hover tint in
    // paintEvent depends on.
    MenuEntry(icons::Icon icon, QWidget* parent)
        : QAbstractButton(parent)
        , m_icon(icon) {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFont(theme::pixelFont(this, theme::kMenuEntrySize));
    }

    void setSubtitle(const QString& subtitle) {
        m_subtitle = subtitle;
        // sizeHint depends on whether a subtitle is set, so the layout must be told the size may
        // have changed.
        updateGeometry();
        update();
    }
    QString subtitle() const { return m_subtitle; }

    QSize sizeHint() const override {
        return {theme::kMenuWidth,
                m_subtitle.isEmpty() ? theme::kMenuEntryHeight : theme::kMenuEntryTwoLineHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pressed entry gets the stronger tint (12%), a hovered one the lighter (6%).
        if (isDown() || underMouse())
            painter.fillRect(rect(), theme::withOpacity(theme::kOnSurface, isDown() ? 0.12 : 0.06));
        const int iconSize = theme::kMenuIconSize;
        const QPixmap pixmap = icons::pixmap(m_icon, iconSize, QColor(theme::kMenuIcon), devicePixelRatioF());
        painter.drawPixmap(QPointF(theme::kMenuPadding, (height() - iconSize) / 2.0), pixmap);

        // The text column begins after the padding, the icon and the gap; room is what is left
        // before the right padding, and both lines are elided to it.
        const int left = theme::kMenuPadding + iconSize + theme::kMenuIconGap;
        const int room = width() - left - theme::kMenuPadding;
        const QFontMetrics titleMetrics(font());
        const QFont subtitleFont = theme::pixelFont(this, theme::kMenuSubtitleSize);
        const QFontMetrics subtitleMetrics(subtitleFont);
        const int textHeight = titleMetrics.height() +
                               (m_subtitle.isEmpty() ? 0 : theme::kMenuLineGap + subtitleMetrics.height());
        // Centres the one or two lines as a block; for example a height of 56 and a text block of
        // 40 give y = 8, and each baseline is y plus the ascent.
        int y = (height() - textHeight) / 2;
        painter.setPen(QColor(theme::kOnSurface));
        painter.setFont(font());
        painter.drawText(QPoint(left, y + titleMetrics.ascent()),
                         titleMetrics.elidedText(text(), Qt::ElideRight, room));
        if (!m_subtitle.isEmpty()) {
            y += titleMetrics.height() + theme::kMenuLineGap;
            painter.setPen(QColor(theme::kSubTextGrey));
            painter.setFont(subtitleFont);
            painter.drawText(QPoint(left, y + subtitleMetrics.ascent()),
                             subtitleMetrics.elidedText(m_subtitle, Qt::ElideRight, room));
        }
    }

private:
    icons::Icon m_icon;
    QString m_subtitle;
};

} // namespace

SideMenu::SideMenu(Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_slide(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("sideMenu"));
    // The backdrop is painted in paintEvent with a translucent colour, so no opaque background is
    // filled first.
    setAttribute(Qt::WA_NoSystemBackground);

    // The panel paints its own surface: the backdrop around it is translucent.
    m_panel = new FilledPanel(theme::kMenuSurface, this);
    m_panel->setObjectName(QStringLiteral("menuPanel"));
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new FilledPanel(theme::kMenuHeader, m_panel);
    header->setMinimumHeight(theme::kMenuHeaderHeight);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(theme::kMenuPadding, theme::kMenuPadding, theme::kMenuPadding,
                                     theme::kMenuPadding);
    headerLayout->setSpacing(4);
    // The stretch above pushes the brand and the shop name to the bottom of the header.
    headerLayout->addStretch();
    auto* brand = new QLabel(Language::texts().nomApplication(), header);
    brand->setObjectName(QStringLiteral("menuBrand"));
    brand->setFont(theme::pixelFont(this, theme::kMenuBrandSize, true));
    theme::setTextColor(brand, QColor(theme::kWhite));
    m_shopNameLabel = new ElidedLabel(header);
    m_shopNameLabel->setObjectName(QStringLiteral("menuShopName"));
    m_shopNameLabel->setFont(theme::pixelFont(this, theme::kMenuShopNameSize));
    theme::setTextColor(m_shopNameLabel, theme::withOpacity(theme::kWhite, theme::kMenuShopNameOpacity));
    headerLayout->addWidget(brand);
    headerLayout->addWidget(m_shopNameLabel);
    layout->addWidget(header);
    layout->addSpacing(8);

    // Each entry stores a pointer to an Actions member and reads it from m_actions only when
    // clicked.
    const auto entry = [this, layout](icons::Icon icon, const char* name,
                                      std::function<void()> SideMenu::Actions::*action) {
        auto* button = new MenuEntry(icon, m_panel);
        button->setObjectName(QLatin1StringView(name));
        layout->addWidget(button);
        connect(button, &QAbstractButton::clicked, this, [this, action] { closeThenRun(m_actions.*action); });
        return button;
    };
    m_settings = entry(icons::Icon::Settings, "menuSettings", &Actions::onSettings);
    m_printTest = entry(icons::Icon::Printer, "menuPrintTest", &Actions::onPrintTest);
    auto* divider = new QWidget(m_panel);
    divider->setObjectName(QStringLiteral("menuDivider"));
    divider->setFixedHeight(1);
    // The divider is painted by filling its background with the palette's Window colour set just
    // below.
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, QColor(theme::kDividerGrey));
    divider->setPalette(line);
    layout->addSpacing(8);
    layout->addWidget(divider);
    layout->addSpacing(8);
    m_about = entry(icons::Icon::Info, "menuAbout", &Actions::onAbout);
    // Pushes the rights line to the bottom of the panel.
    layout->addStretch(1);

    m_rights = new QLabel(m_panel);
    m_rights->setObjectName(QStringLiteral("menuRights"));
    m_rights->setAlignment(Qt::AlignHCenter);
    m_rights->setWordWrap(true);
    m_rights->setMargin(theme::kMenuPadding);
    m_rights->setFont(theme::pixelFont(this, theme::kMenuRightsSize));
    theme::setTextColor(m_rights, QColor(theme::kLightGrey));
    layout->addWidget(m_rights);

    m_slide->setDuration(static_cast<int>(kSlideDuration.count()));
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { placePanel(value.toReal()); });
    // The same signal ends the slide-in too, so the widget hides only when the menu is closed.
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        if (!m_open)
            hide();
    });

    // The parent is used at once, so it must not be null; the filter keeps the overlay covering it
    // on every resize.
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    // Starts with the panel fully off the right edge and the backdrop clear.
    placePanel(0);
    retranslate();
    hide();
}

void SideMenu::setShopName(const QString& name) {
    m_shopNameLabel->setFullText(name);
}

QString SideMenu::shopName() const {
    return m_shopNameLabel->fullText();
}

void SideMenu::open() {
    // Without this early return a second open would record the menu's own entry as the focus to go
    // back to.
    if (m_open)
        return;
    m_open = true;
    // Undoes the transparency set by dismiss, so the backdrop takes presses again.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setGeometry(parentWidget()->rect());
    show();
    raise();
    // The keyboard goes to the menu, so that Tab walks its entries and Escape closes it; it goes
    // back where it was when the menu closes.
    m_focusBefore = QApplication::focusWidget();
    m_settings->setFocus(Qt::PopupFocusReason);
    m_slide->stop();
    // Starting from the current fraction makes a reversal mid-slide smooth: dismissed at 0.4, the
    // menu slides in from 0.4 to 1.
    m_slide->setStartValue(m_shown);
    m_slide->setEndValue(1.0);
    m_slide->start();
}

void SideMenu::dismiss() {
    if (!m_open)
        return;
    m_open = false;
    // Presses go to the dashboard again while the panel slides out.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // Focus goes back only while it is still inside the menu, so focus that has moved elsewhere is
    // left alone.
    if (m_focusBefore && isAncestorOf(QApplication::focusWidget()))
        m_focusBefore->setFocus(Qt::PopupFocusReason);
    m_slide->stop();
    m_slide->setStartValue(m_shown);
    m_slide->setEndValue(0.0);
    m_slide->start();
}

void SideMenu::closeThenRun(const std::function<void()>& action) {
    dismiss();
    // An action left empty in Actions is skipped; the menu still closes.
    if (action)
        action();
}

QString SideMenu::aboutVersion() const {
    // The cast holds because the about entry is always built as a MenuEntry by the entry lambda.
    return static_cast<const MenuEntry*>(m_about)->subtitle();
}

void SideMenu::placePanel(qreal shown) {
    m_shown = shown;
    // The panel is never wider than the overlay; with a width of 1000, a panel of 300 and shown
    // 0.5, its left edge is 1000 − 150 = 850.
    const int panelWidth = qMin(theme::kMenuWidth, width());
    m_panel->setGeometry(width() - qRound(panelWidth * shown), 0, panelWidth, height());
    // The backdrop's darkness depends on shown, so the whole overlay is repainted.
    update();
}

void SideMenu::retranslate() {
    const auto& t = Language::texts();
    m_settings->setText(t.configuration());
    m_printTest->setText(t.testImpression());
    m_about->setText(t.aPropos());
    static_cast<MenuEntry*>(m_about)->setSubtitle(t.versionMenu());
    m_rights->setText(t.droitsMenu());
}

void SideMenu::paintEvent(QPaintEvent*) {
    // The backdrop darkens as the panel comes in.
    QPainter painter(this);
    painter.fillRect(rect(), theme::withOpacity(theme::kBlack, theme::kMenuScrimOpacity * m_shown));
}

void SideMenu::keyPressEvent(QKeyEvent* event) {
    // Escape is taken only while the menu is open; otherwise it passes to the base class.
    if (m_open && event->key() == Qt::Key_Escape) {
        event->accept();
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SideMenu::mousePressEvent(QMouseEvent* event) {
    // Every press is accepted, so none reach the widgets beneath; only presses outside the panel
    // close the menu.
    event->accept();
    if (!m_panel->geometry().contains(event->position().toPoint()))
        dismiss();
}

void SideMenu::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Keeps the panel at the same fraction of its slide after the size changes.
    placePanel(m_shown);
}

bool SideMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void SideMenu::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace brevalo
