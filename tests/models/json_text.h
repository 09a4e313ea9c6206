#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QtGlobal>

namespace brevalo {

// One decoded JSON value written as JSON text, as the shop's reply would carry it.
inline QJsonValue json(const char* text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + text + "]", &error);
    if (document.isNull()) {
        qFatal("bad JSON in test: %s (%s)", text, qPrintable(error.errorString()));
    }
    return document.array().at(0);
}

} // namespace brevalo
