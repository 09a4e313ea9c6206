#pragma once

#include "l10n/text_catalog.h"

#include <functional>
#include <QWidget>

class QLabel;
class QVBoxLayout;
class QToolButton;

namespace brevalo {

// The blue title bar of a screen pushed above the dashboard: a back arrow, then the title. The
// arrow (and the Escape key, anywhere on the screen) takes the screen off the window's stack, unless
// the screen gives it a back action of its own.
class ScreenTitleBar : public QWidget {
    Q_OBJECT

public:
    // A text of the catalogue, read again when the language changes.
    using CatalogText = QString (TextCatalog::*)() const;

    explicit ScreenTitleBar(QWidget* parent);

    void setTitle(const QString& title);
    QString title() const;
    QToolButton* backButton() const { return m_back; }

    // What the arrow and Escape do instead of leaving the screen, such as going back one step.
    void setBackAction(std::function<void()> action);
    // The arrow's name and tooltip, instead of "Back".
    void setBackName(CatalogText name);

    // Pops the screen that holds the bar from its stack.
    void goBack();

private:
    void back();
    void retranslate();
    void changeEvent(QEvent* event) override;

    QToolButton* m_back;
    QLabel* m_title;
    std::function<void()> m_backAction;
    CatalogText m_backName = &TextCatalog::retour;
};

// Starts a pushed screen: named for the style sheet, filled with the surface colour, a column with
// the title bar at its top. Gives the column, for the screen's body under the bar.
QVBoxLayout* layOutUnderTitleBar(QWidget* screen, const QString& objectName, ScreenTitleBar* titleBar);

} // namespace brevalo
