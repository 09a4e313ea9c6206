/*
 * Builds the widgets that the printer wizard's pages share. Card and ChoiceCard each get an icon,
 * a title and a second line from fillCard, which hands the labels back as CardLabels. Their
 * setIcon and setTexts just pass through to those labels. Both paint their rounded background with
 * paintPanel, and ChoiceCard adds a tinted layer and an outline for press, hover and focus. The
 * free functions make buttons, labels and step layouts with the theme's sizes and colours.
 */
#include "screens/printer_wizard_parts.h"

#include "components/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace brevalo::wizard {
namespace {

// Renders the icon at the parent's device pixel ratio so it stays sharp on high-density screens,
// and fixes the label to the icon's size.
QLabel* iconLabel(icons::Icon icon, int size, QRgb color, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(icons::pixmap(icon, size, QColor(color), parent->devicePixelRatioF()));
    label->setFixedSize(size, size);
    return label;
}

// The icon, then the title and the line below it.
CardLabels fillCard(QWidget* card, icons::Icon icon, QRgb iconColor) {
    // The row becomes the card's own layout, which ChoiceCard later reaches through layout() to
    // add its chevron.
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(theme::kWizardCardPadding, theme::kWizardCardPadding, theme::kWizardCardPadding,
                            theme::kWizardCardPadding);
    row->setSpacing(theme::kWizardCardPadding);
    // Both text labels start empty; the owner fills them through setTexts.
    CardLabels labels{iconLabel(icon, theme::kWizardCardIcon, iconColor, card), label(QString(), TextRole::body, card),
                      label(QString(), TextRole::hint, card)};
    row->addWidget(labels.icon, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(labels.title);
    column->addWidget(labels.text);
    // Stretch 1 gives the texts all the width left beside the icon, so they wrap to the card.
    row->addLayout(column, 1);
    labels.title->setFont(theme::pixelFont(card, theme::kBaseFontSize + 1, true));
    return labels;
}

void paintPanel(QWidget* widget, QRgb background, bool outlined) {
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(outlined ? QPen(QColor(theme::kWizardCardBorder), 1) : Qt::NoPen);
    painter.setBrush(QColor(background));
    // Inset by half a pixel so the one-pixel outline falls on whole pixels inside the widget
    // instead of being half clipped at its edge.
    painter.drawRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme::kWizardCardRadius,
                            theme::kWizardCardRadius);
}

} // namespace

void CardLabels::setIcon(icons::Icon shown, QRgb color) const {
    icon->setPixmap(icons::pixmap(shown, theme::kWizardCardIcon, QColor(color), icon->devicePixelRatioF()));
}

void CardLabels::setTexts(const QString& titleText, const QString& line) const {
    title->setText(titleText);
    text->setText(line);
    text->setVisible(!line.isEmpty());
}

Panel::Panel(QRgb background, QWidget* parent)
    : QWidget(parent)
    , m_background(background) {}

void Panel::paintEvent(QPaintEvent*) {
    paintPanel(this, m_background, false);
}

Card::Card(QRgb background, icons::Icon icon, QRgb iconColor, QWidget* parent)
    : Panel(background, parent)
    , m_labels(fillCard(this, icon, iconColor)) {}

void Card::setIcon(icons::Icon icon, QRgb iconColor) {
    m_labels.setIcon(icon, iconColor);
}

void Card::setTexts(const QString& title, const QString& text) {
    m_labels.setTexts(title, text);
}

ChoiceCard::ChoiceCard(icons::Icon icon, QRgb iconColor, const QString& title, const QString& text,
                       QWidget* parent)
    : QAbstractButton(parent)
    , m_labels(fillCard(this, icon, iconColor)) {
    setCursor(Qt::PointingHandCursor);
    // The hover attribute makes the card repaint when the pointer enters and leaves, which the
    // hover tint in paintEvent needs.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    // The chevron goes after the text column, at the right end of the row.
    layout()->addWidget(iconLabel(icons::Icon::ChevronRight, 24, theme::kGrey, this));
    setTexts(title, text);
}

void ChoiceCard::setIcon(icons::Icon icon, QRgb iconColor) {
    m_labels.setIcon(icon, iconColor);
}

void ChoiceCard::setTexts(const QString& title, const QString& text) {
    m_labels.setTexts(title, text);
    // setText keeps QAbstractButton's own text equal to the title shown.
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(text);
}

void ChoiceCard::setTitleBold(bool bold) {
    // Rebuilds the whole title font, so bold can be turned off as well as on.
    m_labels.title->setFont(theme::pixelFont(this, theme::kBaseFontSize + 1, bold));
}

void ChoiceCard::paintEvent(QPaintEvent*) {
    paintPanel(this, theme::kWizardCard, true);
    // A press draws the stronger 12% tint, and hover or focus alone draws the 5% one; only focus
    // adds the two-pixel outline, inset by one pixel so it stays inside the card.
    if (isDown() || underMouse() || hasFocus()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(hasFocus() ? QPen(QColor(theme::kPrimary), 2) : Qt::NoPen);
        painter.setBrush(theme::withOpacity(theme::kPrimary, isDown() ? 0.12 : 0.05));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), theme::kWizardCardRadius,
                                theme::kWizardCardRadius);
    }
}

void ChoiceCard::keyPressEvent(QKeyEvent* event) {
    // Space already presses a QAbstractButton; Return and Enter are made to press the card too,
    // and every other key goes to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

QPushButton* button(const QString& text, std::optional<icons::Icon> icon, QWidget* parent, bool prominent) {
    auto* result = new QPushButton(parent);
    result->setCursor(Qt::PointingHandCursor);
    // A prominent button is taller and uses the on-brand text colour, the others use the brand
    // colour; the icon is tinted to match the text.
    result->setMinimumHeight(prominent ? 44 : 36);
    const QRgb foreground = prominent ? theme::kOnPrimary : theme::kPrimary;
    if (icon) {
        result->setIcon(QIcon(icons::pixmap(*icon, 20, QColor(foreground), parent->devicePixelRatioF())));
        result->setIconSize(QSize(20, 20));
    }
    // Only the enabled groups: a disabled button keeps the style's greyed look.
    QPalette palette = result->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::ButtonText, QColor(foreground));
        if (prominent)
            palette.setColor(group, QPalette::Button, QColor(theme::kPrimary));
    }
    result->setPalette(palette);
    if (prominent)
        result->setFont(theme::pixelFont(parent, theme::kBaseFontSize, true));
    setButtonText(result, text);
    return result;
}

void setButtonText(QPushButton* button, const QString& text) {
    button->setText(text);
    button->setAccessibleName(text);
    // Example: with a size hint 120 wide, the minimum becomes 120 plus twice the wizard gap. It is
    // worked out again for each new text, so a longer translation is not clipped.
    button->setMinimumWidth(button->sizeHint().width() + 2 * theme::kWizardGap);
}

void setHighlighted(QPushButton* button, bool highlighted) {
    QPalette palette = button->palette();
    // As in button(), only the enabled groups change, so a disabled button keeps the style's look.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Button,
                         highlighted ? QColor(theme::kWizardChosenAnswer) : QColor(theme::kWhite));
    button->setPalette(palette);
    button->setProperty("highlighted", highlighted);
}

QVBoxLayout* stepLayout(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(theme::kWizardMargin, theme::kWizardMargin, theme::kWizardMargin,
                               theme::kWizardMargin);
    layout->setSpacing(theme::kWizardGap);
    return layout;
}

QLabel* label(const QString& text, TextRole role, QWidget* parent) {
    auto* result = new QLabel(text, parent);
    result->setWordWrap(true);
    // Plain text means translated strings are never read as markup; a body label keeps the
    // parent's font and colour.
    result->setTextFormat(Qt::PlainText);
    switch (role) {
    case TextRole::title:
        result->setFont(theme::pixelFont(parent, theme::kWizardTitleSize, true));
        break;
    case TextRole::subTitle:
        result->setFont(theme::pixelFont(parent, theme::kWizardSubTitleSize, true));
        break;
    case TextRole::hint:
        result->setFont(theme::pixelFont(parent, theme::kWizardHintSize));
        theme::setTextColor(result, QColor(theme::kSubTextGrey));
        break;
    case TextRole::body:
        break;
    }
    return result;
}

} // namespace brevalo::wizard
