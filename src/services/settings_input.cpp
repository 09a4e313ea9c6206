/*
 * Turns the texts typed in settings into the values stored. The shop link is trimmed and any "key"
 * query item is moved out of the URL, and the two number fields are parsed and clamped to the
 * ranges in DeskSettings.
 */
#include "services/settings_input.h"

#include "services/desk_settings.h"

#include <algorithm>
#include <QUrl>
#include <QUrlQuery>

namespace brevalo::settings_input {
namespace {

const QString kKeyItem = QStringLiteral("key");

int wholeNumber(const QString& typed, int fallback, int low, int high) {
    bool ok = false;
    const int value = typed.trimmed().toInt(&ok, 10);
    // Text that is not a base-10 integer, such as "12.5" or "abc", takes the fallback, and any
    // value is then clamped; " 12 " is trimmed and read as 12.
    return std::clamp(ok ? value : fallback, low, high);
}

} // namespace

ShopLink shopLinkToStore(const QString& typedUrl, const QString& typedKey) {
    ShopLink link{typedUrl.trimmed(), typedKey.trimmed()};
    QUrl url(link.url);
    QUrlQuery query(url);
    // An invalid URL, or one without a "key" item, is stored only trimmed.
    if (!url.isValid() || !query.hasQueryItem(kKeyItem))
        return link;
    // The key is decoded, so a percent-encoded key is stored as its plain text.
    const QString urlKey = query.queryItemValue(kKeyItem, QUrl::FullyDecoded).trimmed();
    query.removeAllQueryItems(kKeyItem);
    // A null query drops the "?" too.
    url.setQuery(query.isEmpty() ? QString() : query.query(QUrl::FullyEncoded));
    link.url = url.toString(QUrl::FullyEncoded);
    // A typed key wins over the one in the URL, which is then dropped either way.
    if (link.key.isEmpty())
        link.key = urlKey;
    return link;
}

int refreshSeconds(const QString& typed) {
    return wholeNumber(typed, static_cast<int>(DeskSettings::kDefaultRefreshInterval.count()),
                       static_cast<int>(DeskSettings::kMinRefreshInterval.count()),
                       static_cast<int>(DeskSettings::kMaxRefreshInterval.count()));
}

int screensaverMinutes(const QString& typed) {
    return wholeNumber(typed, static_cast<int>(DeskSettings::kDefaultScreensaverDelay.count()),
                       static_cast<int>(DeskSettings::kMinScreensaverDelay.count()),
                       static_cast<int>(DeskSettings::kMaxScreensaverDelay.count()));
}

} // namespace brevalo::settings_input
