#pragma once

#include <QLabel>
#include <QTimer>

namespace brevalo {

// The transient message bar of a screen: one message at a time, laid over the bottom of its parent
// for a few seconds, in the ordinary look or in the theme's error colour. A new message replaces the
// one shown.
class MessageBar : public QLabel {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDuration{4000};

    explicit MessageBar(QWidget* parent);

    void showMessage(const QString& text, bool error = false);
    // Shows the message once the one showing has had its time, or at once when none is showing.
    void queueMessage(const QString& text);
    bool isError() const { return m_error; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QTimer m_timer;
    bool m_error = false;
    QString m_queued;
};

} // namespace brevalo
