/*
 * Turns any caught error into display text. An exception pointer is rethrown to reach the typed
 * overload, which picks a platform, desk or generic text by the error's dynamic type.
 */
#include "services/error_message.h"

#include "l10n/desk_error.h"
#include "l10n/language.h"
#include "services/platform_exception.h"

namespace brevalo {
namespace {

// Errors raised elsewhere with a generic prefix still read as their bare message.
const QString kExceptionPrefix = QStringLiteral("Exception: ");

QString withoutPrefix(const QString& text) {
    return text.startsWith(kExceptionPrefix) ? text.mid(kExceptionPrefix.size()) : text;
}

} // namespace

QString errorMessage(const std::exception& error) {
    // Platform errors are checked first and keep their message whole, without stripping the
    // prefix; one with no message falls back to its code.
    if (const auto* platform = dynamic_cast<const PlatformException*>(&error))
        return platform->message().value_or(platform->code());
    if (const auto* desk = dynamic_cast<const DeskError*>(&error))
        return withoutPrefix(desk->message());
    return withoutPrefix(QString::fromUtf8(error.what()));
}

QString errorMessage(const std::exception_ptr& error) {
    if (!error)
        return {};
    try {
        // Rethrowing is the only way to reach the type behind an exception_ptr.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return errorMessage(e);
    } catch (...) {
        return Language::texts().erreurInconnue();
    }
}

} // namespace brevalo
