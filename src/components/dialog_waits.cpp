/*
 * Turns a dialog's finish, or an object's destruction, into an awaitable task that is resumed
 * through a Wakeup the coroutine owns.
 */
#include "components/dialog_waits.h"

#include "services/wakeup.h"

#include <QDialog>

namespace brevalo {

QCoro::Task<int> answerOf(QDialog* dialog) {
    int answer = QDialog::Rejected;
    Wakeup answered;
    QObject::connect(dialog, &QDialog::finished, answered.context(), [&answer, &answered](int result) {
        answer = result;
        answered.wake();
    });
    // Destruction without a finished signal leaves the answer at Rejected.
    answered.wakeOn(dialog, &QObject::destroyed);
    co_await answered.wait();
    co_return answer;
}

QCoro::Task<> closingOf(QObject* screen) {
    Wakeup closed;
    closed.wakeOn(screen, &QObject::destroyed);
    co_await closed.wait();
}

} // namespace brevalo
