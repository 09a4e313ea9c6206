/*
 * Keeps the current language in two file-level statics, the active text catalogue and its locale,
 * and both start as English. load reads the saved preference and passes it to apply. read tries a
 * supported code first, then a stored language name, then the device language. save stores the
 * code and then calls apply, which swaps the catalogue and emits currentChanged only when the
 * locale really changes.
 */
#include "l10n/language.h"

#include <unicode/locid.h>

namespace brevalo {
namespace {

const QString kPreferenceKey = QStringLiteral("language");

const TextCatalog* s_texts = &textCatalogFor(QStringLiteral("en"));
QLocale s_current{QLocale::English};

QString codeForLanguageName(const QString& name) {
    if (name == u"Français")
        return QStringLiteral("fr");
    if (name == u"English")
        return QStringLiteral("en");
    if (name == u"Español")
        return QStringLiteral("es");
    return {};
}

} // namespace

const QStringList Language::codes{QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("es")};

const TextCatalog& Language::texts() {
    return *s_texts;
}

QLocale Language::current() {
    return s_current;
}

Language& Language::notifications() {
    static Language instance;
    return instance;
}

void Language::load() {
    const QSettings preferences;
    apply(read(preferences));
}

QString Language::read(const QSettings& preferences) {
    const QString saved = preferences.value(kPreferenceKey).toString();
    if (codes.contains(saved))
        return saved;
    // Also accepts a stored display name: "Español" maps to "es". An unknown name yields an empty
    // string and falls through to the device language.
    if (const QString named = codeForLanguageName(saved); !named.isEmpty())
        return named;
    return deviceLanguage();
}

void Language::apply(const QString& code) {
    const QString supported = codes.contains(code) ? code : QStringLiteral("en");
    s_texts = &textCatalogFor(supported);
    const QLocale locale(supported);
    // The catalogue pointer is replaced even when the locale is unchanged; only the signal is
    // skipped, so applying "en" at start-up emits nothing.
    if (locale == s_current)
        return;
    s_current = locale;
    emit notifications().currentChanged(locale);
}

void Language::save(const QString& code) {
    QSettings preferences;
    preferences.setValue(kPreferenceKey, code);
    preferences.sync();
    apply(code);
}

QString Language::deviceLanguage() {
    const QString code = canonicalCode(QString::fromUtf8(icu::Locale::getDefault().getName()));
    return codes.contains(code) ? code : QStringLiteral("en");
}

QString Language::canonicalCode(const QString& localeName) {
    const icu::Locale canonical = icu::Locale::createCanonical(localeName.toUtf8().constData());
    return QString::fromUtf8(canonical.getLanguage()).toLower();
}

} // namespace brevalo
