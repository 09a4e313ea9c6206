// What the user types as shop URL and security key, whatever it is, through the module URL builder,
// and the key's redaction from every text form of the URL built.
// Input: the URL text, a NUL byte, the key text (UTF-8; without a NUL the whole input is the URL).

#include "fuzz_check.h"
#include "services/brevalo_api.h"

#include <cstddef>
#include <cstdint>
#include <QByteArray>
#include <QUrl>
#include <QUrlQuery>

using namespace brevalo;
using brevalo::fuzz::require;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    brevalo::fuzz::quietQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype separator = input.indexOf('\0');
    const QString shopUrl = QString::fromUtf8(separator < 0 ? input : input.first(separator));
    const QString key = separator < 0 ? QString() : QString::fromUtf8(input.sliced(separator + 1));

    QUrl endpoint;
    try {
        endpoint = BrevaloApi::buildEndpoint(shopUrl, key);
    } catch (const BrevaloApiException& refused) {
        require(!refused.message().isEmpty(), "a refused URL or key says why");
        return 0;
    }
    require(endpoint.isValid() && !endpoint.host().isEmpty(), "the module URL names a host");
    const QString sentKey = QUrlQuery(endpoint).queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded);
    require(!sentKey.isEmpty(), "the module URL carries a key");

    // Network error texts may quote the URL in any of its forms; none may keep the key. A key with
    // "*" in it can meet the "***" that replaces it, so it proves nothing either way.
    if (sentKey.contains(u'*'))
        return 0;
    const QString encodedKey = QString::fromLatin1(QUrl::toPercentEncoding(sentKey));
    for (const QString& text : {endpoint.toString(QUrl::FullyEncoded), endpoint.toString(),
                                endpoint.toDisplayString(), endpoint.toString(QUrl::FullyDecoded)}) {
        const QString redacted = redactKey(text, sentKey);
        require(!redacted.contains(sentKey) && !redacted.contains(encodedKey),
                "the key is redacted from every form of the module URL");
    }
    return 0;
}
