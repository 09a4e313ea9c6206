#pragma once

#include "components/icons.h"

#include <optional>
#include <QCoroTask>
#include <QDate>
#include <QRgb>
#include <QString>

class QWidget;

namespace brevalo {

// The questions the desk asks the staff, each in a window-modal dialog over `parent`, deleted once
// it closes. Each opens its dialog before returning, so the arguments may be temporaries; a dialog
// destroyed with its parent answers as if cancelled, and neither wait touches `parent`.

// A yes/no question: the title in bold over the text, an icon, Cancel and the `yes` button.
struct Question {
    QString title;
    QString text;
    QString yes;
    QRgb iconColor;
    icons::Icon icon;
    // The yes button in the colour of an action that takes something away.
    bool destructive = false;
};

// True when the staff pressed yes; closing the dialog counts as no.
QCoro::Task<bool> ask(QWidget* parent, const Question& question);

// A day picked in a calendar titled `title`, from 1 January 2020 to `latest`, `initial` selected;
// none when cancelled.
QCoro::Task<std::optional<QDate>> askForDay(QWidget* parent, const QString& title, QDate initial,
                                            QDate latest);

} // namespace brevalo
