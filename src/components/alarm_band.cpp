/*
 * Builds and fills the alarm band. The constructor lays out an icon, a column of cause lines, and
 * the silence button with its note beside it. setTexts rebuilds the cause lines only when the
 * causes change, but always refreshes the button and the note. Pressing the button calls the
 * onSilence callback given at construction; the band keeps no alarm state of its own.
 */
#include "components/alarm_band.h"

#include "components/icons.h"
#include "components/theme.h"
#include "components/wrap_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace brevalo {

AlarmBand::AlarmBand(std::function<void()> onSilence, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("alarmBand"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 12, 10);
    layout->setSpacing(14);
    auto* icon = new QLabel(this);
    icon->setPixmap(icons::pixmap(icons::Icon::PrinterOff, theme::kAlarmIconSize, QColor(theme::kWhite),
                                  devicePixelRatioF()));
    icon->setFixedSize(theme::kAlarmIconSize, theme::kAlarmIconSize);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    m_lines = new QVBoxLayout;
    m_lines->setSpacing(4);
    // Stretch 1 gives the cause column all the width left after the icon and the button.
    layout->addLayout(m_lines, 1);

    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("alarmSilenceButton"));
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setFont(theme::pixelFont(this, 16, true));
    m_button->setMinimumHeight(theme::kAlarmButtonHeight);
    // The callback is moved into the lambda, which calls it on every click.
    connect(m_button, &QPushButton::clicked, this, [onSilence = std::move(onSilence)] { onSilence(); });
    m_silencedNote = new QLabel(this);
    m_silencedNote->setObjectName(QStringLiteral("alarmSilencedNote"));
    m_silencedNote->setFont(theme::pixelFont(this, 14));
    theme::setTextColor(m_silencedNote, QColor(theme::kWhite));
    // Hidden until setTexts is given a note.
    m_silencedNote->hide();
    layout->addWidget(m_button, 0, Qt::AlignVCenter);
    layout->addWidget(m_silencedNote, 0, Qt::AlignVCenter);
}

void AlarmBand::setTexts(const QStringList& causes, const QString& button,
                         const std::optional<QString>& silencedNote) {
    // Equal causes leave the labels untouched, so repeating an update with the same causes does no
    // relayout.
    if (causes != m_causes) {
        m_causes = causes;
        while (m_labels.size() < causes.size()) {
            auto* line = new WrapLabel(this);
            line->setObjectName(QStringLiteral("alarmCause"));
            line->setFont(theme::pixelFont(this, 17, true));
            theme::setTextColor(line, QColor(theme::kWhite));
            m_lines->addWidget(line);
            m_labels.append(line);
        }
        // Deleting a surplus label also takes it out of m_lines.
        while (m_labels.size() > causes.size())
            delete m_labels.takeLast();
        for (qsizetype i = 0; i < causes.size(); ++i)
            m_labels[i]->setText(causes[i]);
    }
    m_button->setText(button);
    m_button->setAccessibleName(button);
    // Exactly one of the button and the note is visible: the note when one is given, the button
    // otherwise.
    m_button->setVisible(!silencedNote);
    m_silencedNote->setText(silencedNote.value_or(QString()));
    m_silencedNote->setVisible(silencedNote.has_value());
}

void AlarmBand::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor(theme::kAlarmBand));
}

} // namespace brevalo
