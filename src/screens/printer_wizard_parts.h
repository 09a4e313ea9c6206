#pragma once

#include "components/icons.h"

#include <optional>
#include <QAbstractButton>
#include <QRgb>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace brevalo::wizard {

// A rounded panel of one colour under its children.
class Panel : public QWidget {
public:
    explicit Panel(QRgb background, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRgb m_background;
};

// What a card shows: an icon, a title and, below it, a second line that is not shown when empty.
struct CardLabels {
    QLabel* icon;
    QLabel* title;
    QLabel* text;

    void setIcon(icons::Icon shown, QRgb color) const;
    void setTexts(const QString& titleText, const QString& line) const;
};

// A card of the printer wizard: a rounded panel of one colour with an icon, a title and, below it, a
// second line that is not shown when empty. The labels wrap to the card's width.
class Card : public Panel {
public:
    Card(QRgb background, icons::Icon icon, QRgb iconColor, QWidget* parent = nullptr);
    void setIcon(icons::Icon icon, QRgb iconColor);
    void setTexts(const QString& title, const QString& text);

private:
    CardLabels m_labels;
};

// A card that is pressed (by pointer, space or enter): a connection kind or a printer found. Its
// accessible name is its title, its description the line below.
class ChoiceCard : public QAbstractButton {
public:
    ChoiceCard(icons::Icon icon, QRgb iconColor, const QString& title, const QString& text,
               QWidget* parent = nullptr);
    void setIcon(icons::Icon icon, QRgb iconColor);
    void setTexts(const QString& title, const QString& text);
    void setTitleBold(bool bold);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CardLabels m_labels;
};

// A push button of the wizard with its icon; a prominent one is filled with the brand colour, a
// highlighted one (the answer given) with light orange.
QPushButton* button(const QString& text, std::optional<icons::Icon> icon, QWidget* parent,
                    bool prominent = false);
// A new text for a button of the wizard, which it names and which it is wide enough for.
void setButtonText(QPushButton* button, const QString& text);
void setHighlighted(QPushButton* button, bool highlighted);

// Lays a step's page out as a column with the wizard's margins and gaps.
QVBoxLayout* stepLayout(QWidget* page);

// A label of the wizard: a step heading, a sub-heading, an explanation line in grey, or body text.
enum class TextRole { title, subTitle, hint, body };
QLabel* label(const QString& text, TextRole role, QWidget* parent);

} // namespace brevalo::wizard
