#pragma once

#include <QWidget>

class QLabel;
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

} // namespace brevalo
