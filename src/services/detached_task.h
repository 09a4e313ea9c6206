#pragma once

#include <QCoroTask>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>

namespace brevalo {

// Lets `task` run on without anyone waiting for it ("fire and forget"). Whatever it throws is
// logged in `category` as "`what`: message" and goes no further, so no exception ever reaches Qt's
// event loop. Nobody waits for the task: after each of its waits it must re-check that the objects
// it touches still exist (a QPointer), or use only objects that outlive it.
//
// Every coroutine started without waiting goes through here, so that a search for startDetached
// finds them all.
void startDetached(QCoro::Task<> task, const QLoggingCategory& category, QString what);

// The `what` of every task started by startDetached that has not ended yet, oldest first: what a
// program that stops now leaves unfinished.
QStringList unfinishedDetachedTasks();

} // namespace brevalo
