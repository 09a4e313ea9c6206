/*
 * Gives each catalogue ICU plural rules for its locale code, maps a count to a plural category
 * through them with a fallback when none could be built, and returns one long-lived catalogue per
 * supported language code.
 */
#include "l10n/text_catalog.h"

#include <stdexcept>
#include <unicode/locid.h>
#include <utility>

namespace brevalo {

TextCatalog::TextCatalog(Column column, QString canonicalCode)
    : localeName(std::move(canonicalCode))
    , m_column(column) {
    UErrorCode status = U_ZERO_ERROR;
    // On any ICU failure the rules are dropped, so pluralCategory uses its fallback.
    m_pluralRules.reset(icu::PluralRules::forLocale(icu::Locale(localeName.toUtf8().constData()), status));
    if (U_FAILURE(status))
        m_pluralRules.reset();
}

TextCatalog::~TextCatalog() = default;

TextCatalog::PluralCategory TextCatalog::pluralCategory(qint64 count) const {
    // Fallback: only exactly 1 is singular, so 0 and 2 both give other.
    if (!m_pluralRules)
        return count == 1 ? PluralCategory::one : PluralCategory::other;
    static constexpr std::pair<const char16_t*, PluralCategory> kKeywords[] = {
        {u"zero", PluralCategory::zero}, {u"one", PluralCategory::one}, {u"two", PluralCategory::two},
        {u"few", PluralCategory::few},   {u"many", PluralCategory::many},
    };
    const icu::UnicodeString keyword = m_pluralRules->select(static_cast<double>(count));
    // ICU's own "other", or any keyword missing from the table, reaches the return below.
    for (const auto& [name, category] : kKeywords) {
        if (keyword == icu::UnicodeString(name))
            return category;
    }
    return PluralCategory::other;
}

const TextCatalog& textCatalogFor(const QString& languageCode) {
    // Each catalogue is built once, on first call, and kept until exit. The codes must match
    // exactly, so "FR" or "fr-FR" throws.
    static const TextCatalog fr(TextCatalog::Column::fr, QStringLiteral("fr"));
    static const TextCatalog es(TextCatalog::Column::es, QStringLiteral("es"));
    static const TextCatalog en(TextCatalog::Column::en, QStringLiteral("en"));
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
