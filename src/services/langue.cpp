/*
 * Holds the current catalogue and locale in file-level statics that start as English. charger and
 * enregistrer resolve a code, and appliquer swaps both statics, signalling through the single
 * notification instance only when the locale changes.
 */
#include "services/langue.h"

#include <unicode/locid.h>

namespace brevalo {
namespace {

const QString kPreferenceKey = QStringLiteral("language");

// Texts asked for before charger runs come out in English.
const Traductions* s_textes = &lookupTraductions(QStringLiteral("en"));
QLocale s_courante{QLocale::English};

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

const QStringList Langue::codes{QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("es")};

const Traductions& Langue::textes() {
    return *s_textes;
}

QLocale Langue::courante() {
    return s_courante;
}

Langue& Langue::notifications() {
    static Langue instance;
    return instance;
}

void Langue::charger() {
    const QSettings preferences;
    appliquer(lire(preferences));
}

// The saved code wins, then a language's own name stored as the value, then the device's language.
QString Langue::lire(const QSettings& preferences) {
    const QString saved = preferences.value(kPreferenceKey).toString();
    if (codes.contains(saved))
        return saved;
    if (const QString named = codeForLanguageName(saved); !named.isEmpty())
        return named;
    return langueAppareil();
}

void Langue::appliquer(const QString& code) {
    // An unknown code falls back to English, and the catalogue is set even when the locale stays
    // the same.
    const QString supported = codes.contains(code) ? code : QStringLiteral("en");
    s_textes = &lookupTraductions(supported);
    const QLocale locale(supported);
    // Applying "fr" twice signals only the first time.
    if (locale == s_courante)
        return;
    s_courante = locale;
    emit notifications().couranteChanged(locale);
}

void Langue::enregistrer(const QString& code) {
    QSettings preferences;
    preferences.setValue(kPreferenceKey, code);
    // The choice is written out before it is applied.
    preferences.sync();
    appliquer(code);
}

QString Langue::langueAppareil() {
    const QString code = codeCanonique(QString::fromUtf8(icu::Locale::getDefault().getName()));
    return codes.contains(code) ? code : QStringLiteral("en");
}

QString Langue::codeCanonique(const QString& localeName) {
    const icu::Locale canonical = icu::Locale::createCanonical(localeName.toUtf8().constData());
    // Only the language subtag is kept, so "fr_CA" gives "fr".
    return QString::fromUtf8(canonical.getLanguage()).toLower();
}

} // namespace brevalo
