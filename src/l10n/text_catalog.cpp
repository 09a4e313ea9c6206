#include "l10n/text_catalog.h"

#include "l10n/english_texts.h"
#include "l10n/spanish_texts.h"
#include "l10n/french_texts.h"

#include <stdexcept>
#include <unicode/locid.h>

namespace brevalo {

TextCatalog::TextCatalog(QString canonicalCode)
    : localeName(std::move(canonicalCode)) {
    UErrorCode status = U_ZERO_ERROR;
    m_pluralRules.reset(icu::PluralRules::forLocale(icu::Locale(localeName.toUtf8().constData()), status));
    if (U_FAILURE(status))
        m_pluralRules.reset();
}

TextCatalog::~TextCatalog() = default;

QString TextCatalog::pluralForm(qint64 count, const QString& singular, const QString& plural) const {
    if (!m_pluralRules)
        return count == 1 ? singular : plural;
    const icu::UnicodeString keyword = m_pluralRules->select(static_cast<double>(count));
    return keyword == icu::UnicodeString(u"one") ? singular : plural;
}

const TextCatalog& textCatalogFor(const QString& languageCode) {
    static const FrenchTexts fr;
    static const SpanishTexts es;
    static const EnglishTexts en;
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
