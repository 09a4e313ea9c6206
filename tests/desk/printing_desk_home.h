#pragma once

#include "services/security_key_store.h"
#include "support/demo_shop_process.h"
#include "support/desk_fixture.h"
#include "support/desk_home.h"
#include "support/task_outcome.h"

#include <QString>

namespace brevalo {

// Makes `home` a desk that polls `shop` and prints on the virtual printer at `printerPort`, in
// English, without sound, refreshing at the shortest interval so that orders added while the desk
// runs are printed soon; the shop's key goes into the Secret Service where the settings screen puts
// it. Empty once done, else what failed. The tickets are compared with the ones laid out by the
// test, which the home's language makes English too.
inline QString preparePrintingDesk(const DeskHome& home, DemoShopProcess& shop, quint16 printerPort) {
    const QString keyStored = failureOf(SecurityKeyStore::write(shop.key()));
    if (keyStored != u"<no error>")
        return keyStored;
    const PrinterConfig printer = networkPrinter(printerPort);
    return home.write({.desk = {.shopUrl = shop.shopUrl(),
                                .soundEnabled = false,
                                .refreshInterval = DeskSettings::kMinRefreshInterval},
                       .printer = printer,
                       .language = QStringLiteral("en")});
}

} // namespace brevalo
