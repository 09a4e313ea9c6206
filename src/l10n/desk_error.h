#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace brevalo {

// An error whose message is ready to show the staff, already in the current language; what() gives
// the same text in UTF-8 for logs and for code that knows only std::exception.
class DeskError : public std::exception {
public:
    explicit DeskError(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8()) {}

    QString message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace brevalo
