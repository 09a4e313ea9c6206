#pragma once

#include <QString>

namespace brevalo {

// What the settings store for the texts the staff typed. The fields accept any text; these
// corrections are made on Save, without telling anyone, and the stored value is shown back.
namespace settings_input {

// The shop link as it is stored.
struct ShopLink {
    // The typed URL without surrounding white space and without any "key" query item.
    QString url;
    // The typed key without surrounding white space; when none was typed, the URL's "key" item.
    // Empty when there is no key at all.
    QString key;
};

ShopLink shopLinkToStore(const QString& typedUrl, const QString& typedKey);

// The typed whole number of seconds between refreshes: 30 when it is not one, within 10 to 3600.
int refreshSeconds(const QString& typed);
// The typed whole number of minutes before the screensaver: 5 when it is not one, within 1 to 120.
int screensaverMinutes(const QString& typed);

} // namespace settings_input
} // namespace brevalo
