#include "models/json_readers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

namespace brevalo {

namespace {

constexpr qint64 kMinInt = std::numeric_limits<qint64>::min();
constexpr qint64 kMaxInt = std::numeric_limits<qint64>::max();

// 2^63, the first real above every qint64; -2^63 is kMinInt itself.
constexpr double kIntLimit = 0x1p63;

// The exact integer of a JSON number when it is whole and fits a qint64. The parser keeps integers
// beyond 2^53 exactly, which going through double would round.
std::optional<qint64> wholeNumber(const QJsonValue& number) {
    const qint64 whole = number.toInteger(kMinInt);
    if (whole != kMinInt || number.toDouble() == -kIntLimit) {
        return whole;
    }
    return std::nullopt;
}

// Parses an optional sign followed by ASCII decimal digits only: "3.0", "0x10" and "1 000" do not
// parse, nor does a value outside the qint64 range.
std::optional<qint64> parseInteger(const QString& text) {
    qsizetype digitsFrom = 0;
    if (text.startsWith(u'+') || text.startsWith(u'-')) {
        digitsFrom = 1;
    }
    if (digitsFrom == text.size()) {
        return std::nullopt;
    }
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9') {
            return std::nullopt;
        }
    }
    bool ok = false;
    const qint64 parsed = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

} // namespace

QString emptyText() {
    return QStringLiteral("");
}

QString readString(const QJsonValue& value, const QString& fallback) {
    QString text;
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return fallback;
    case QJsonValue::Bool:
        text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        break;
    case QJsonValue::Double:
        if (const auto whole = wholeNumber(value)) {
            text = QString::number(*whole);
        } else {
            text = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        }
        break;
    case QJsonValue::String:
        text = value.toString();
        break;
    case QJsonValue::Array:
        text = QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
        break;
    case QJsonValue::Object:
        text = QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
        break;
    }
    // Shops format amounts and dates with no-break spaces (French locales use U+202F before the
    // currency sign); inside the desk they are ordinary spaces.
    const auto isNoBreakSpace = [](QChar c) { return c == QChar(0x00A0) || c == QChar(0x202F); };
    if (std::any_of(text.cbegin(), text.cend(), isNoBreakSpace)) {
        std::replace_if(text.begin(), text.end(), isNoBreakSpace, QChar(u' '));
    }
    text = std::move(text).trimmed();
    return text.isNull() ? emptyText() : text;
}

qint64 readInt(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::Double: {
        if (const auto whole = wholeNumber(value)) {
            return *whole;
        }
        const double real = value.toDouble();
        if (std::isnan(real)) {
            return 0;
        }
        if (real >= kIntLimit) {
            return kMaxInt;
        }
        if (real <= -kIntLimit) {
            return kMinInt;
        }
        return static_cast<qint64>(real); // truncates toward zero
    }
    case QJsonValue::String:
        return parseInteger(value.toString().trimmed()).value_or(0);
    default:
        return 0;
    }
}

double readDouble(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Double:
        return value.toDouble();
    case QJsonValue::String: {
        QString text = value.toString().trimmed();
        text.replace(u',', u'.');
        bool ok = false;
        const double parsed = text.toDouble(&ok);
        // QString::toDouble also reads "nan" and "inf"; an amount is never one of those.
        return ok && std::isfinite(parsed) ? parsed : 0.0;
    }
    default:
        return 0.0;
    }
}

QJsonObject readObject(const QJsonValue& value) {
    return value.isObject() ? value.toObject() : QJsonObject();
}

QStringList readStrings(const QJsonValue& value) {
    QStringList lines;
    if (!value.isArray()) {
        return lines;
    }
    const QJsonArray elements = value.toArray();
    lines.reserve(elements.size());
    for (const QJsonValue& element : elements) {
        QString line = readString(element);
        if (!line.isEmpty()) {
            lines.append(std::move(line));
        }
    }
    return lines;
}

bool readFlag(const QJsonValue& value) {
    return (value.isBool() && value.toBool()) || readInt(value) == 1;
}

} // namespace brevalo
