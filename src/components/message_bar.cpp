/*
 * Shows one message at a time as a label laid over the bottom of its parent. showMessage sets the
 * colours and text, sizes and places the bar, raises it and starts a single-shot timer. The
 * timeout hides the bar and then shows the message held by queueMessage, if any. An event filter
 * on the parent places the bar again when the parent is resized while the bar is showing.
 */
#include "components/message_bar.h"

#include "components/theme.h"

#include <QAccessible>
#include <QEvent>
#include <utility>

namespace brevalo {

MessageBar::MessageBar(QWidget* parent)
    : QLabel(parent) {
    setObjectName(QStringLiteral("messageBar"));
    setWordWrap(true);
    setMargin(14);
    setAutoFillBackground(true);
    hide();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        hide();
        // Only one message waits: a later queueMessage overwrites it, and exchange empties it
        // before it is shown.
        if (!m_queued.isEmpty())
            showMessage(std::exchange(m_queued, QString()));
    });
    parent->installEventFilter(this);
}

void MessageBar::showMessage(const QString& text, bool error) {
    m_error = error;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(error ? theme::kMessageBarError : theme::kMessageBar));
    palette.setColor(QPalette::WindowText, QColor(theme::kWhite));
    setPalette(palette);
    setText(text);
    setAccessibleName(text);
    place();
    show();
    raise();
    m_timer.start(kDuration);
    // Screen readers announce the message as it appears.
    QAccessibleEvent announce(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&announce);
}

void MessageBar::queueMessage(const QString& text) {
    if (isVisible())
        m_queued = text;
    else
        showMessage(text);
}

void MessageBar::place() {
    const int width = parentWidget()->width();
    // With word wrap on, a longer text makes the bar taller, growing it upward from the parent's
    // bottom edge.
    const int h = heightForWidth(width);
    setGeometry(0, parentWidget()->height() - h, width, h);
}

bool MessageBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QLabel::eventFilter(watched, event);
}

} // namespace brevalo
