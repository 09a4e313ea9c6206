#pragma once

#include <functional>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QPropertyAnimation;
class QVariantAnimation;

namespace brevalo {

class ElidedLabel;

// The side menu of the dashboard: a panel that slides in from the right-hand edge over a dimmed
// backdrop, leading to the settings, the print test and the about screen. A press on the backdrop
// or Escape closes it. Choosing an entry closes the menu first and then runs the entry's action, so that the
// screen the action opens is not covered by the menu when the user comes back.
class SideMenu : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> onSettings;
        std::function<void()> onPrintTest;
        std::function<void()> onAbout;
    };

    // Covers the parent, following its size; hidden until opened.
    SideMenu(Actions actions, QWidget* parent);

    void setShopName(const QString& name);
    QString shopName() const;

    void open();
    // Slides the panel out; the backdrop stops taking presses at once.
    void dismiss();
    bool isOpen() const { return m_open; }

    QWidget* panel() const { return m_panel; }
    QAbstractButton* settingsEntry() const { return m_settings; }
    QAbstractButton* printTestEntry() const { return m_printTest; }
    QAbstractButton* aboutEntry() const { return m_about; }
    // The second line of the about entry.
    QString aboutVersion() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The menu's step shared by the entries: close, then run the action.
    void closeThenRun(const std::function<void()>& action);
    void retranslate();
    void placePanel(qreal shown);

    Actions m_actions;
    bool m_open = false;
    // Where the keyboard was before the menu opened.
    QPointer<QWidget> m_focusBefore;
    // 0 when hidden to the right, 1 when fully in; the backdrop darkens with it.
    qreal m_shown = 0;
    QVariantAnimation* m_slide;

    QWidget* m_panel;
    ElidedLabel* m_shopNameLabel;
    QAbstractButton* m_settings;
    QAbstractButton* m_printTest;
    QAbstractButton* m_about;
    QLabel* m_rights;
};

} // namespace brevalo
