#pragma once

#include <optional>
#include <QRgb>
#include <QWidget>

class QVariantAnimation;

namespace brevalo {

// A circular progress indicator: an arc that turns while the amount of work is unknown, or an arc
// of a given fraction of the circle while a gesture is under way. The arc only turns while shown.
class ProgressRing : public QWidget {
    Q_OBJECT

public:
    ProgressRing(int size, qreal stroke, QRgb color, QWidget* parent = nullptr);

    // None: turning. A value from 0 to 1: that part of the circle, still.
    void setFraction(std::optional<qreal> fraction);
    std::optional<qreal> fraction() const { return m_fraction; }
    bool isTurning() const;

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateSpin();

    int m_size;
    qreal m_stroke;
    QRgb m_color;
    std::optional<qreal> m_fraction;
    QVariantAnimation* m_spin;
};

} // namespace brevalo
