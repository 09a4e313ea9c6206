#pragma once

#include <functional>
#include <optional>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace brevalo {

class WrapLabel;

// The full-width band that calls for someone while the alarm stands: one line per cause, in large
// type on the alarm colour, and the staff's "I'm on it" button, replaced by when the sound comes back
// once pressed. It shows what it is given and decides nothing.
class AlarmBand : public QWidget {
    Q_OBJECT

public:
    AlarmBand(std::function<void()> onSilence, QWidget* parent = nullptr);

    // `silencedNote` takes the button's place while the sound is off.
    void setTexts(const QStringList& causes, const QString& button, const std::optional<QString>& silencedNote);
    QStringList causes() const { return m_causes; }
    QPushButton* button() const { return m_button; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList m_causes;
    QVBoxLayout* m_lines;
    QList<WrapLabel*> m_labels;
    QPushButton* m_button;
    QLabel* m_silencedNote;
};

} // namespace brevalo
