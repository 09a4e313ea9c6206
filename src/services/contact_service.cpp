#include "services/contact_service.h"

#include "l10n/desk_error.h"
#include "l10n/language.h"

#include <chrono>
#include <QDesktopServices>
#include <QLoggingCategory>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include "services/wakeup.h"

#include <QProcess>
#endif

Q_LOGGING_CATEGORY(lcContact, "brevalo.contact")

namespace brevalo {

namespace {

// The encoding of JavaScript's encodeURIComponent, which the messaging applications expect: UTF-8,
// everything percent-encoded but letters, digits and - _ . ! ~ * ' ( ). Qt leaves letters, digits
// and - . _ ~ alone by itself; the rest of that set is named here.
QString encodeUriComponent(const QString& text) {
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(QByteArrayLiteral("!*'()")));
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)

// xdg-mime is a shell script that may read every desktop file of the computer before it answers.
constexpr std::chrono::seconds kHandlerQueryLimit{10};

// Whether the desktop names an application for links of this scheme. QDesktopServices::openUrl
// reports success as soon as xdg-open starts, and xdg-open hands a link that no application claims
// to a web browser, or to nothing: so the desktop is asked first, as xdg-open itself asks it
// (xdg-mime query default x-scheme-handler/SCHEME names the handler's desktop file, or nothing).
QCoro::Task<bool> desktopHandles(QString scheme) {
    const QString type = QStringLiteral("x-scheme-handler/") + scheme;
    QProcess query;
    Wakeup ended(kHandlerQueryLimit);
    ended.wakeOn(&query, &QProcess::finished);
    QObject::connect(&query, &QProcess::errorOccurred, ended.context(),
                     [&ended](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart)
                             ended.wake();
                     });
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!co_await ended.wait()) {
        qCWarning(lcContact).noquote() << "xdg-mime did not say within" << kHandlerQueryLimit.count()
                                       << "s which application handles" << type;
        query.kill();
        query.waitForFinished();
        co_return false;
    }
    if (query.error() == QProcess::FailedToStart || query.exitStatus() != QProcess::NormalExit ||
        query.exitCode() != 0) {
        qCWarning(lcContact).noquote() << "Cannot ask xdg-mime which application handles" << type
                                       << "(exit code" << query.exitCode() << query.errorString() + u')';
        co_return false;
    }
    const QString handler = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
    if (handler.isEmpty()) {
        qCInfo(lcContact).noquote() << "No application handles" << type;
        co_return false;
    }
    qCDebug(lcContact).noquote() << type << "is handled by" << handler;
    co_return true;
}

#endif

// Opens the link in the application the system registered for its scheme; false when none did.
QCoro::Task<bool> openWithSystem(QUrl link) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Named before the wait: GCC 12 destroys twice a temporary built inside a co_await expression.
    QCoro::Task<bool> asking = desktopHandles(link.scheme());
    if (!co_await std::move(asking))
        co_return false;
#endif
    co_return QDesktopServices::openUrl(link);
}

} // namespace

ContactService::ContactService(UrlOpener openUrl)
    : m_openUrl(std::move(openUrl)) {}

QUrl ContactService::callUri(const BrevaloOrder& order) {
    return QUrl(QStringLiteral("tel:") + order.phoneDigits());
}

QUrl ContactService::smsUri(const BrevaloOrder& order) {
    QString link = QStringLiteral("sms:") + order.phoneDigits();
    if (!order.readySms().isEmpty())
        link += QStringLiteral("?body=") + encodeUriComponent(order.readySms());
    // Already fully encoded, and QUrl keeps such a text as it is: the application receives
    // exactly these characters.
    return QUrl(link);
}

QCoro::Task<> ContactService::call(const BrevaloOrder& order) {
    return openLink(callUri(order), Language::texts().actionAppel());
}

QCoro::Task<> ContactService::sendReadySms(const BrevaloOrder& order) {
    return openLink(smsUri(order), Language::texts().actionEnvoiSms());
}

QCoro::Task<> ContactService::openLink(QUrl link, QString what) {
    // Copied before the system is asked: the service may be gone by its answer.
    const UrlOpener openUrl = m_openUrl;
    bool opened = false;
    // An exception from the opener itself is left to reach the caller as it is.
    if (openUrl) {
        opened = openUrl(link);
    } else {
        QCoro::Task<bool> opening = openWithSystem(std::move(link));
        opened = co_await std::move(opening);
    }
    if (!opened)
        throw DeskError(Language::texts().aucuneAppliPour(what));
}

} // namespace brevalo
