#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;
class QToolButton;

namespace brevalo {

// The blue title bar of a screen pushed above the dashboard: a back arrow, then the title. The
// arrow (and the Escape key, anywhere on the screen) takes the screen off the window's stack.
class ScreenTitleBar : public QWidget {
    Q_OBJECT

public:
    explicit ScreenTitleBar(QWidget* parent);

    void setTitle(const QString& title);
    QString title() const;
    QToolButton* backButton() const { return m_back; }

    // Pops the screen that holds the bar from its stack.
    void goBack();

private:
    void retranslate();
    void changeEvent(QEvent* event) override;

    QToolButton* m_back;
    QLabel* m_title;
};

// Starts a pushed screen: named for the style sheet, filled with the surface colour, a column with
// the title bar at its top. Gives the column, for the screen's body under the bar.
QVBoxLayout* layOutUnderTitleBar(QWidget* screen, const QString& objectName, ScreenTitleBar* titleBar);

} // namespace brevalo
