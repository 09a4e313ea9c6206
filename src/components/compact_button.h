#pragma once

#include "components/icons.h"

#include <optional>
#include <QAbstractButton>
#include <QRgb>

class QVariantAnimation;

namespace brevalo {

// The filled button of the order card (its compact style): a pill in one colour, white icon and
// label, 8 pixels of inner space at the sides, at least 34 pixels high, no minimum width. The label
// is shrunk rather than cut when the button is narrow. While busy the icon gives way to a turning
// progress ring.
class CompactButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit CompactButton(QRgb color, QWidget* parent = nullptr);

    void setColor(QRgb color);
    QRgb color() const { return m_color; }
    void setIcon(std::optional<icons::Icon> icon);
    std::optional<icons::Icon> iconKind() const { return m_icon; }
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void updateSpinner();
    qreal labelWidth() const;

    QRgb m_color;
    std::optional<icons::Icon> m_icon;
    bool m_busy = false;
    QVariantAnimation* m_spinner;
};

} // namespace brevalo
