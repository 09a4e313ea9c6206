#pragma once

#include "components/icons.h"

#include <QPushButton>
#include <QRgb>

class QVariantAnimation;

namespace brevalo {

// A push button with one of the program's icons before its label. While busy it is disabled and a
// small turning ring takes the icon's place.
class IconButton : public QPushButton {
    Q_OBJECT

public:
    IconButton(icons::Icon icon, QRgb iconColor, QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateIcon();

    icons::Icon m_icon;
    QRgb m_iconColor;
    bool m_busy = false;
    QVariantAnimation* m_spin;
};

} // namespace brevalo
