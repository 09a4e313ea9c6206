#pragma once

#include <chrono>
#include <functional>
#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;

namespace brevalo {

class ScreenStack;

// The first screen: the logo, the name and the tagline on the brand blue for a moment, then the
// next screen fades in and takes its place for good.
class SplashScreen : public QWidget {
    Q_OBJECT

public:
    // Builds the screen that follows; here always the dashboard.
    using NextScreen = std::function<QWidget*(ScreenStack& stack)>;

    static constexpr std::chrono::milliseconds kDuration{1600};
    static constexpr std::chrono::milliseconds kFade{400};
    static constexpr std::chrono::milliseconds kTaglineFade{500};
    static inline const QString kLogo = QStringLiteral(":/branding/splash_logo.png");

    explicit SplashScreen(NextScreen next, std::chrono::milliseconds duration = kDuration,
                          std::chrono::milliseconds fade = kFade, QWidget* parent = nullptr);

    // True once the first frame has been drawn: the tagline block then fades in.
    bool taglineVisible() const { return m_visible; }

signals:
    // The display time is over; handedOver says whether the next screen took the splash's place
    // (it does not when the splash was no longer shown).
    void delayEnded(bool handedOver);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void afterFirstFrame();
    void delayOver();
    void retranslate();

    NextScreen m_next;
    std::chrono::milliseconds m_duration;
    std::chrono::milliseconds m_fade;
    bool m_visible = false;
    bool m_started = false;
    bool m_firstFrameSeen = false;
    QLabel* m_logo;
    QWidget* m_taglineBlock;
    QLabel* m_name;
    QLabel* m_tagline;
    QGraphicsOpacityEffect* m_taglineOpacity;
};

} // namespace brevalo
