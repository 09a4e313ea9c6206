#pragma once

#include <chrono>
#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace brevalo {

// The root window's screens, one above the other; only the top one is shown. A screen is pushed
// above the others and popped to return to the one below, or replaced with no way back to it.
class ScreenStack : public QWidget {
    Q_OBJECT

public:
    explicit ScreenStack(QWidget* parent = nullptr);

    // The stack that holds the widget, or null when it is in none.
    static ScreenStack* of(const QWidget* widget);

    // Shows the screen above the others; the stack owns it.
    void push(QWidget* screen);
    // Removes and deletes the top screen, showing the one below; the last one stays.
    void pop();
    // Puts next in the place of current and deletes current. During the fade the old screen's last
    // picture is laid over the new one and grows transparent, so the new screen appears to fade in.
    void replace(QWidget* current, QWidget* next, std::chrono::milliseconds fade);

    QWidget* top() const;
    int count() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QStackedLayout* m_screens;
    QPointer<QWidget> m_fadeOverlay;
};

} // namespace brevalo
