#pragma once

#include "l10n/traductions.h"

#include <QLocale>
#include <QObject>
#include <QSettings>
#include <QStringList>

namespace brevalo {

// The program's current language: its text catalogue, its locale, and the saved choice.
// Everything is static; the single instance only carries the change notification.
class Langue : public QObject {
    Q_OBJECT

public:
    // The supported language codes, in the order they are offered.
    static const QStringList codes;

    static const Traductions& textes();
    static QLocale courante();
    // Emits couranteChanged whenever appliquer changes the locale.
    static Langue& notifications();

    // Reads the saved choice and applies it; called once before the first text is produced.
    static void charger();
    static QString lire(const QSettings& preferences);
    static void appliquer(const QString& code);
    // Saves the code under "language", then applies it (an unsupported code applies English).
    static void enregistrer(const QString& code);

    // The device's language code when supported, else "en".
    static QString langueAppareil();
    // The current code for an obsolete language code ("iw" gives "he"), lower case.
    static QString codeCanonique(const QString& localeName);

signals:
    void couranteChanged(const QLocale& locale);

private:
    Langue() = default;
};

} // namespace brevalo
