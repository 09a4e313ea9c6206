#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace brevalo {

// Tolerant readers of the shop module's decoded JSON. Each one has a defined result for every input
// (a missing key reads as null) and never throws, so a record is always built.

// The empty text that is not a null QString: records promise texts that are never null.
QString emptyText();

// Null or missing gives `fallback`; any other value its text form with no-break spaces made ordinary
// and surrounding white space trimmed. An empty text stays empty.
QString readString(const QJsonValue& value, const QString& fallback = emptyText());

// Integers unchanged, reals truncated toward zero (clamped to the qint64 range, NaN gives 0), texts
// parsed as a signed decimal integer (0 when they do not parse), true 1, anything else 0.
qint64 readInt(const QJsonValue& value);

// Numbers as they are; texts parsed as a finite real with "," or "." as decimal separator (0.0 when
// they do not parse); anything else 0.0.
double readDouble(const QJsonValue& value);

// An object as it is; anything else an empty object.
QJsonObject readObject(const QJsonValue& value);

// The non-empty `readString` of each element of a list, in order; anything else an empty list.
QStringList readStrings(const QJsonValue& value);

// A flag is the boolean true or anything whose `readInt` is 1.
bool readFlag(const QJsonValue& value);

} // namespace brevalo
