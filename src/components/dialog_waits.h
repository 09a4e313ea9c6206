#pragma once

#include <QCoroTask>

class QDialog;
class QObject;

namespace brevalo {

// Waits for what the staff do with a window the desk opened. Both resume the waiting task on a later
// turn of the event loop through an object the task owns (Wakeup), so a dialog deleted on close or a
// popped screen cannot drop the resumption on its way out.

// The result a dialog opened with open() finishes with; QDialog::Rejected when it is destroyed
// without finishing (its parent went).
QCoro::Task<int> answerOf(QDialog* dialog);

// Returns once `screen` is destroyed: a screen pushed on the stack is destroyed when it is popped.
QCoro::Task<> closingOf(QObject* screen);

} // namespace brevalo
