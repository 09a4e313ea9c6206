/*
 * Keeps the window's screens in a stacked layout whose current widget is the top screen. push adds
 * and shows a screen, pop removes and deletes the last one, and replace swaps a screen in place.
 * When the replaced screen was the visible top, its grabbed picture is drawn over the new one by
 * an overlay that an animation fades out and then deletes. m_fadeOverlay tracks the live overlay
 * so a resize can stretch it and a new fade can replace it.
 */
#include "components/screen_stack.h"

#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStackedLayout>
#include <QVariantAnimation>

namespace brevalo {
namespace {

// The departing screen's last picture, drawn over the arriving screen at a falling opacity.
// It lets every press through: the arriving screen is already in charge.
class FadeOverlay : public QWidget {
public:
    FadeOverlay(QPixmap picture, QWidget* parent)
        : QWidget(parent)
        , m_picture(std::move(picture)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setOpacity(qreal opacity) {
        m_opacity = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        painter.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
    qreal m_opacity = 1.0;
};

} // namespace

ScreenStack::ScreenStack(QWidget* parent)
    : QWidget(parent)
    , m_screens(new QStackedLayout(this)) {
    m_screens->setContentsMargins(0, 0, 0, 0);
}

// The search starts at the parent, so a stack passed in itself gives the stack that encloses it,
// if any.
ScreenStack* ScreenStack::of(const QWidget* widget) {
    for (QWidget* ancestor = widget ? widget->parentWidget() : nullptr; ancestor;
         ancestor = ancestor->parentWidget())
        if (auto* stack = qobject_cast<ScreenStack*>(ancestor))
            return stack;
    return nullptr;
}

void ScreenStack::push(QWidget* screen) {
    m_screens->addWidget(screen);
    m_screens->setCurrentWidget(screen);
}

void ScreenStack::pop() {
    if (m_screens->count() <= 1)
        return;
    QWidget* leaving = m_screens->widget(m_screens->count() - 1);
    m_screens->removeWidget(leaving);
    m_screens->setCurrentIndex(m_screens->count() - 1);
    // Deleted later, so a handler on the leaving screen can finish running before the screen goes.
    leaving->deleteLater();
}

void ScreenStack::replace(QWidget* current, QWidget* next, std::chrono::milliseconds fade) {
    const int index = m_screens->indexOf(current);
    // A current that is not in the stack is treated as a push.
    if (index < 0) {
        push(next);
        return;
    }
    const bool wasTop = m_screens->currentWidget() == current;
    QPixmap picture;
    // The picture is taken before the swap, and only when the replaced screen is the visible top
    // and a fade is asked for; otherwise the swap is instant.
    if (wasTop && fade.count() > 0 && isVisible())
        picture = current->grab();
    // Inserting before removing keeps next at current's index, so the screens below and above keep
    // their order.
    m_screens->insertWidget(index, next);
    m_screens->removeWidget(current);
    if (wasTop)
        m_screens->setCurrentWidget(next);
    current->hide();
    // Later, not now: the departing screen may be the caller.
    current->deleteLater();

    if (picture.isNull())
        return;
    // A fade still running is cut short: its overlay goes at once.
    delete m_fadeOverlay;
    auto* overlay = new FadeOverlay(picture, this);
    m_fadeOverlay = overlay;
    overlay->setGeometry(rect());
    overlay->show();
    overlay->raise();
    // Parented to the overlay, so deleting the overlay also deletes the animation.
    auto* animation = new QVariantAnimation(overlay);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    animation->setDuration(static_cast<int>(fade.count()));
    connect(animation, &QVariantAnimation::valueChanged, overlay,
            [overlay](const QVariant& value) { overlay->setOpacity(value.toReal()); });
    QPointer<QWidget> guard(overlay);
    connect(animation, &QVariantAnimation::finished, this, [this, guard] {
        if (!guard)
            return;
        // Cleared only if no newer overlay has taken its place.
        if (m_fadeOverlay == guard)
            m_fadeOverlay = nullptr;
        guard->deleteLater();
    });
    animation->start();
}

QWidget* ScreenStack::top() const {
    return m_screens->currentWidget();
}

int ScreenStack::count() const {
    return m_screens->count();
}

void ScreenStack::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_fadeOverlay)
        m_fadeOverlay->setGeometry(rect());
}

} // namespace brevalo
