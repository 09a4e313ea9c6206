#include "services/contact_service.h"

#include "l10n/desk_error.h"
#include "l10n/language.h"

#include <QDesktopServices>
#include <stdexcept>

namespace brevalo {

namespace {

// The encoding of JavaScript's encodeURIComponent, which the messaging applications expect: UTF-8,
// everything percent-encoded but letters, digits and - _ . ! ~ * ' ( ). Qt leaves letters, digits
// and - . _ ~ alone by itself; the rest of that set is named here.
QString encodeUriComponent(const QString& text) {
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(QByteArrayLiteral("!*'()")));
}

} // namespace

ContactService::ContactService(UrlOpener openUrl)
    : m_openUrl(openUrl ? std::move(openUrl) : UrlOpener(&QDesktopServices::openUrl)) {}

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
    // An exception from the opener itself is left to reach the caller as it is.
    if (!m_openUrl(link))
        throw DeskError(Language::texts().aucuneAppliPour(what));
    co_return;
}

} // namespace brevalo
