/*
 * Maps each supported language code to its text catalogue and picks singular or plural by the
 * locale's ICU plural rules. When those rules cannot be built, pluriel falls back to treating only
 * a count of 1 as singular.
 */
#include "l10n/traductions.h"

#include "l10n/traductions_en.h"
#include "l10n/traductions_es.h"
#include "l10n/traductions_fr.h"

#include <stdexcept>
#include <unicode/locid.h>

namespace brevalo {

Traductions::Traductions(QString canonicalCode)
    : localeName(std::move(canonicalCode)) {
    UErrorCode status = U_ZERO_ERROR;
    // A failed status drops the rules, so pluriel takes its count == 1 fallback.
    m_pluralRules.reset(icu::PluralRules::forLocale(icu::Locale(localeName.toUtf8().constData()), status));
    if (U_FAILURE(status))
        m_pluralRules.reset();
}

Traductions::~Traductions() = default;

QString Traductions::pluriel(qint64 count, const QString& singular, const QString& plural) const {
    if (!m_pluralRules)
        return count == 1 ? singular : plural;
    // With French rules, 0 and 1 both select "one", so pluriel(0, …) gives the singular, while
    // English gives the plural.
    const icu::UnicodeString keyword = m_pluralRules->select(static_cast<double>(count));
    return keyword == icu::UnicodeString(u"one") ? singular : plural;
}

const Traductions& lookupTraductions(const QString& languageCode) {
    static const TraductionsFr fr;
    static const TraductionsEs es;
    static const TraductionsEn en;
    // Codes compare exactly, so "FR" or "fr-FR" reach the throw.
    if (languageCode == u"fr")
        return fr;
    if (languageCode == u"es")
        return es;
    if (languageCode == u"en")
        return en;
    throw std::invalid_argument("The text catalogue cannot load the unsupported locale \"" +
                                languageCode.toStdString() + "\"");
}

} // namespace brevalo
