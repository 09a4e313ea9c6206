/*
 * decodePhpQuery cuts the raw query into name and value slices and passes each through
 * phpUrlDecode; hexValue lets it tell a valid %XX escape from a literal "%".
 */
#include "php_query.h"

namespace brevalo {

namespace {

// -1 marks a non-hex character, which leaves the "%" literal.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

QByteArray phpUrlDecode(QByteArrayView encoded) {
    QByteArray decoded;
    decoded.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '+') {
            decoded.append(' ');
        } else if (c == '%' && i + 2 < encoded.size() && hexValue(encoded[i + 1]) >= 0 &&
                   hexValue(encoded[i + 2]) >= 0) {
            // Example: "%2B" gives 2*16 + 11 = 43, the byte "+"; i += 2 then skips the two digits.
            decoded.append(char(hexValue(encoded[i + 1]) * 16 + hexValue(encoded[i + 2])));
            i += 2;
        } else {
            decoded.append(c);
        }
    }
    return decoded;
}

QMap<QString, QString> decodePhpQuery(QByteArrayView rawQuery) {
    QMap<QString, QString> parameters;
    qsizetype start = 0;
    // The <= lets a trailing "&" or an empty query yield one last empty slice, which is skipped;
    // "a&b=1" gives a="" and b="1".
    while (start <= rawQuery.size()) {
        qsizetype end = rawQuery.indexOf('&', start);
        if (end < 0)
            end = rawQuery.size();
        const QByteArrayView pair = rawQuery.sliced(start, end - start);
        start = end + 1;
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        const QByteArrayView name = equals < 0 ? pair : pair.first(equals);
        const QByteArrayView value = equals < 0 ? QByteArrayView() : pair.sliced(equals + 1);
        const QString decodedName = QString::fromUtf8(phpUrlDecode(name));
        // A pair like "=x" has an empty name and is dropped.
        if (decodedName.isEmpty())
            continue;
        parameters.insert(decodedName, QString::fromUtf8(phpUrlDecode(value)));
    }
    return parameters;
}

} // namespace brevalo
