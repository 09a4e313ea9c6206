#pragma once

#include <chrono>
#include <functional>
#include <QFont>
#include <QPixmap>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

class QAbstractAnimation;

namespace brevalo {

// Where the screensaver's block is and which way it goes along each axis (+1 or -1).
struct ScreensaverMotion {
    QPointF position{40, 80};
    int dx = 1;
    int dy = 1;

    friend bool operator==(const ScreensaverMotion&, const ScreensaverMotion&) = default;
};

// Logical pixels per second along each axis, and the distance kept from every edge.
inline constexpr double kScreensaverSpeed = 46.0;
inline constexpr double kScreensaverMargin = 14.0;

// The block for a screen area: half the area's width kept within 180 to 360, and 0.78 times as high.
QSizeF screensaverBlockSize(const QSizeF& zone);

// One step of the motion over dt: the block moves, stops at 14 pixels from an edge and turns back,
// independently along each axis. Nothing moves when dt is not positive or nothing has been laid out.
ScreensaverMotion advanceScreensaver(const ScreensaverMotion& motion, const QSizeF& zone, const QSizeF& block,
                              std::chrono::duration<double> dt);

// The screensaver: a black surface over a whole window, on which a block with the logo, a signature
// and a ready-to-print line drifts and bounces. Any press runs onDismiss and goes no further: the
// widgets underneath never see it, so the first press on an idle desk only wakes it.
class Screensaver : public QWidget {
    Q_OBJECT

public:
    static inline const QString kLogo = QStringLiteral(":/branding/icon_foregroundblue.png");

    // Covers the parent, following its size. onDismiss runs from the event loop after the press,
    // so it may delete the screensaver.
    explicit Screensaver(std::function<void()> onDismiss, QWidget* parent, const QString& logo = kLogo);
    ~Screensaver() override;

    const ScreensaverMotion& motion() const { return m_motion; }
    QSizeF blockSize() const { return m_block; }
    bool hasLogo() const { return !m_logo.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class ScreensaverClock;
    // One step of the motion for the clock's time since it started.
    void advance(std::chrono::milliseconds elapsed);
    void layoutBlock();
    void dismiss();
    QRectF blockRect() const;

    std::function<void()> m_onDismiss;
    QAbstractAnimation* m_clock;
    ScreensaverMotion m_motion;
    std::chrono::milliseconds m_lastElapsed{0};
    QSizeF m_zone{0, 0};
    QSizeF m_block{0, 0};
    bool m_dismissed = false;

    // Prepared at each layout so that a frame only draws.
    QPixmap m_logo;
    QPixmap m_logoScaled;
    QString m_signature;
    QString m_ready;
    QFont m_signatureFont;
    QFont m_readyFont;
};

} // namespace brevalo
