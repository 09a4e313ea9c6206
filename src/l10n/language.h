#pragma once

#include "l10n/text_catalog.h"

#include <QLocale>
#include <QObject>
#include <QSettings>
#include <QStringList>

namespace brevalo {

// The program's current language: its text catalogue, its locale, and the saved choice.
// Everything is static; the single instance only carries the change notification.
class Language : public QObject {
    Q_OBJECT

public:
    // The supported language codes, in the order they are offered.
    static const QStringList codes;

    static const TextCatalog& texts();
    static QLocale current();
    // Emits currentChanged whenever apply changes the locale.
    static Language& notifications();

    // Reads the saved choice and applies it; called once before the first text is produced.
    static void load();
    static QString read(const QSettings& preferences);
    static void apply(const QString& code);
    // Saves the code under "language", then applies it (an unsupported code applies English).
    static void save(const QString& code);

    // The device's language code when supported, else "en".
    static QString deviceLanguage();
    // The current code for an obsolete language code ("iw" gives "he"), lower case.
    static QString canonicalCode(const QString& localeName);

signals:
    void currentChanged(const QLocale& locale);

private:
    Language() = default;
};

} // namespace brevalo
