/*
 * Builds the desk's yes/no and calendar dialogs and awaits their answers as coroutines. ask and
 * askForDay each create a dialog that is deleted on close and fill it. They then hand the dialog,
 * and the one widget whose state decides the answer, to a waiting coroutine. That coroutine
 * connects a slot that records the state, opens the dialog and awaits answerOf. The recorded value
 * lives in the coroutine frame and is returned once the dialog has answered.
 */
#include "components/questions.h"

#include "components/dialog_waits.h"
#include "components/theme.h"
#include "l10n/language.h"
#include "l10n/text_catalog.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace brevalo {
namespace {

// The waits take only pointers: GCC 12 destroys a temporary aggregate of a co_await expression twice,
// so the dialogs are built by plain functions and the coroutines get none.

QCoro::Task<bool> yesPressed(QMessageBox* box, QPushButton* yesButton) {
    // Read when the button is clicked: the box is deleted once it closes.
    bool confirmed = false;
    QObject::connect(box, &QMessageBox::buttonClicked, box,
                     [&confirmed, yesButton](QAbstractButton* button) { confirmed = button == yesButton; });
    box->open();
    co_await answerOf(box);
    co_return confirmed;
}

// The date is copied on accepted, while the calendar still exists.
QCoro::Task<std::optional<QDate>> dayPicked(QDialog* dialog, QCalendarWidget* calendar) {
    QDate picked;
    QObject::connect(dialog, &QDialog::accepted, dialog,
                     [&picked, calendar] { picked = calendar->selectedDate(); });
    dialog->open();
    const int result = co_await answerOf(dialog);
    // A rejected dialog, a close, or an accepted dialog whose calendar holds no valid selection
    // all give none.
    if (result != QDialog::Accepted || !picked.isValid())
        co_return std::nullopt;
    co_return picked;
}

} // namespace

QCoro::Task<bool> ask(QWidget* parent, const Question& question) {
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(question.title);
    box->setText(QStringLiteral("<b>%1</b>").arg(question.title.toHtmlEscaped()));
    box->setInformativeText(question.text);
    box->setIconPixmap(
        icons::pixmap(question.icon, 40, QColor(question.iconColor), parent->devicePixelRatioF()));
    // Cancel has the reject role, so choosing it, like closing the box, leaves confirmed false.
    box->addButton(Language::texts().annuler(), QMessageBox::RejectRole);
    QPushButton* yesButton = box->addButton(question.yes, QMessageBox::AcceptRole);
    // Enter presses yes, also for a destructive question.
    box->setDefaultButton(yesButton);
    if (question.destructive) {
        QPalette red = yesButton->palette();
        red.setColor(QPalette::ButtonText, QColor(theme::kCloseToday));
        yesButton->setPalette(red);
    }
    return yesPressed(box, yesButton);
}

QCoro::Task<std::optional<QDate>> askForDay(QWidget* parent, const QString& title, QDate initial,
                                            QDate latest) {
    auto* dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    auto* calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(QStringLiteral("datePicker"));
    // The calendar offers no day after latest, and none before 2020.
    calendar->setDateRange(QDate(2020, 1, 1), latest);
    calendar->setSelectedDate(initial);
    layout->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return dayPicked(dialog, calendar);
}

} // namespace brevalo
