#include "l10n/desk_error.h"
#include "l10n/language.h"
#include "l10n/text_catalog.h"
#include "services/detached_task.h"

#include <QCoroTimer>
#include <QLoggingCategory>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <stdexcept>

using namespace brevalo;
using namespace std::chrono_literals;

namespace {

Q_LOGGING_CATEGORY(lcTried, "brevalo.tried")

QStringList s_logged;
bool s_ended = false;

void keepWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg)
        s_logged.append(QString::fromLatin1(context.category) + u' ' + message);
}

enum class Ending { normally, deskError, standardError, unknown };

// Ends as told, after a turn of the event loop, so that the task has been left running on its own
// by the time it ends.
QCoro::Task<> endingAfterAWait(Ending ending) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(1ms);
    co_await timer;
    // What the task throws reaches the detached frame's handler before the event loop turns again.
    s_ended = true;
    switch (ending) {
    case Ending::normally:
        co_return;
    case Ending::deskError:
        throw DeskError(QStringLiteral("Imprimante hors ligne"));
    case Ending::standardError:
        throw std::runtime_error("socket closed");
    case Ending::unknown:
        throw 42;
    }
}

} // namespace

class DetachedTaskTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Language::apply(QStringLiteral("fr")); }

    void init() {
        s_logged.clear();
        s_ended = false;
    }

    void whatEscapesIsLoggedAndGoesNoFurther_data() {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<QStringList>("logged");
        QTest::newRow("normal end, nothing logged") << Ending::normally << QStringList();
        QTest::newRow("error shown to the staff")
            << Ending::deskError << QStringList{QStringLiteral("brevalo.tried Printing: Imprimante hors ligne")};
        QTest::newRow("standard exception")
            << Ending::standardError << QStringList{QStringLiteral("brevalo.tried Printing: socket closed")};
        QTest::newRow("anything else thrown")
            << Ending::unknown
            << QStringList{QStringLiteral("brevalo.tried Printing: ") + Language::texts().erreurInconnue()};
    }

    // An exception reaching the event loop would end the test program: its going on is the proof
    // that the exception went no further.
    void whatEscapesIsLoggedAndGoesNoFurther() {
        QFETCH(Ending, ending);
        QFETCH(QStringList, logged);
        const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
        startDetached(endingAfterAWait(ending), lcTried(), QStringLiteral("Printing"));
        QVERIFY(s_logged.isEmpty());
        QTRY_VERIFY(s_ended);
        QCoreApplication::processEvents();
        qInstallMessageHandler(previous);
        QCOMPARE(s_logged, logged);
        QVERIFY(unfinishedDetachedTasks().isEmpty());
    }

    // What a program stopping now would leave unfinished, whatever way each task ends.
    void unfinishedTasksNamedUntilTheyEnd() {
        const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
        startDetached(endingAfterAWait(Ending::normally), lcTried(), QStringLiteral("Reprint"));
        startDetached(endingAfterAWait(Ending::standardError), lcTried(), QStringLiteral("Chime"));
        QCOMPARE(unfinishedDetachedTasks(), (QStringList{QStringLiteral("Reprint"), QStringLiteral("Chime")}));
        QTRY_VERIFY(unfinishedDetachedTasks().isEmpty());
        qInstallMessageHandler(previous);
    }
};

QTEST_MAIN(DetachedTaskTest)
#include "tst_detached_task.moc"
