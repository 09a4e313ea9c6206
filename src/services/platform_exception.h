#pragma once

#include <exception>
#include <optional>
#include <QByteArray>
#include <QString>

namespace brevalo {

// The error reported by native code through a named channel (the Bluetooth serial service,
// for one): a code chosen by the native side, and a message when it gave one.
class PlatformException : public std::exception {
public:
    explicit PlatformException(QString code, std::optional<QString> message = std::nullopt)
        : m_code(std::move(code))
        , m_message(std::move(message))
        , m_what(QStringLiteral("PlatformException(%1, %2)")
                     .arg(m_code, m_message.value_or(QString()))
                     .toUtf8()) {}

    QString code() const { return m_code; }
    std::optional<QString> message() const { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_code;
    std::optional<QString> m_message;
    QByteArray m_what;
};

} // namespace brevalo
