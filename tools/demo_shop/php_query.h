#pragma once

#include <QByteArrayView>
#include <QMap>
#include <QString>

namespace brevalo {

// The query parameters of a request as PHP's $_GET sees them: pairs split on "&", name and value
// split at the first "=", then "+" read as a space and %XX as a byte, the bytes read as UTF-8.
// A later parameter of the same name replaces an earlier one; pairs with an empty name are dropped.
// PHP's array syntax ("a[]=1") and its renaming of "." and " " in names are not reproduced: the
// module's parameters use neither.
QMap<QString, QString> decodePhpQuery(QByteArrayView rawQuery);

// PHP's urldecode(): "+" becomes a space and each valid %XX its byte; a "%" without two hex digits
// after it stays as it is.
QByteArray phpUrlDecode(QByteArrayView encoded);

} // namespace brevalo
