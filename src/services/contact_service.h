#pragma once

#include "models/brevalo_order.h"

#include <functional>
#include <QCoroTask>
#include <QUrl>

namespace brevalo {

// Hands an order's customer over to the device's phone or messaging application.
class ContactService {
public:
    // Opens a link in the application registered for its scheme; false when none took it.
    using UrlOpener = std::function<bool(const QUrl&)>;

    // Without an opener, the system's: QDesktopServices::openUrl, and on Linux only once the
    // desktop names an application for the link's scheme.
    explicit ContactService(UrlOpener openUrl = {});

    // "tel:" and the order's phone digits.
    static QUrl callUri(const BrevaloOrder& order);
    // "sms:" and the phone digits, then "?body=" and the shop's ready text, URI-component encoded,
    // unless that text is empty.
    static QUrl smsUri(const BrevaloOrder& order);

    // Each completes once the link has been handed over; throws DeskError with a ready
    // message when no application takes it. The service may be destroyed meanwhile.
    QCoro::Task<> call(const BrevaloOrder& order);
    QCoro::Task<> sendReadySms(const BrevaloOrder& order);

private:
    QCoro::Task<> openLink(QUrl link, QString what);

    UrlOpener m_openUrl;
};

} // namespace brevalo
