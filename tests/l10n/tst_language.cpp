/*
 * Checks how the interface language is chosen, switched, stored and worded. Settings are
 * redirected into a temporary folder, and the ICU default locale stands in for the device
 * language. cleanup() restores that locale, clears the settings and goes back to English, so no
 * choice leaks into the next test. The language tests drive Language::load, apply, save and
 * canonicalCode, then read the outcome through Language::texts() and Language::current(). The
 * catalogue tests call textCatalogFor for one code directly, whatever language is current, and the
 * Linux-only check walks every supported code through the printer texts.
 */
#include "l10n/language.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <unicode/locid.h>

using brevalo::Language;

class TestLanguage : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_configHome;
    // Captured when the test object is built, before any row changes the ICU default, so cleanup()
    // can put the real device locale back.
    icu::Locale m_deviceLocale = icu::Locale::getDefault();

    // Changes the ICU default locale, which the language code reads as the device language. A
    // failing QVERIFY here only returns from this helper, though the failure is still recorded.
    static void setDeviceLocale(const char* name) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(name), status);
        QVERIFY(U_SUCCESS(status));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_configHome.isValid());
        // Must happen before the first QSettings is built: on Linux QSettings files live under
        // XDG_CONFIG_HOME, so every saved "language" lands in the temporary folder and not in the
        // user's configuration.
        qputenv("XDG_CONFIG_HOME", m_configHome.path().toUtf8());
        // QSettings() with no arguments takes its file path from these two names, so every test
        // reads and writes the same store.
        QCoreApplication::setOrganizationName(QStringLiteral("Talvenor"));
        QCoreApplication::setApplicationName(QStringLiteral("Brevalo"));
    }

    void cleanup() {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(m_deviceLocale, status);
        QSettings().clear();
        // Going back to English gives each test the same start; applyNotifiesOnlyRealChanges
        // counts "fr" as a change only because of it.
        Language::apply(QStringLiteral("en"));
    }

    void startsInSavedOrDeviceLanguage_data() {
        QTest::addColumn<QVariant>("saved");
        QTest::addColumn<QByteArray>("device");
        QTest::addColumn<QString>("expected");

        // A saved value may be a code or a language name, and a valid saved one beats the device.
        // "de" is not supported, so it gives the English fallback. An empty or absent value, or
        // the capitalised "FR", which is neither an accepted code nor a name, lets the device
        // decide.
        QTest::newRow("saved code wins over device") << QVariant("es") << QByteArray("de_DE") << "es";
        QTest::newRow("saved language name") << QVariant("Español") << QByteArray("fr_FR") << "es";
        QTest::newRow("saved French name") << QVariant("Français") << QByteArray("en_US") << "fr";
        QTest::newRow("unsupported saved code, German device")
            << QVariant("de") << QByteArray("de_DE") << "en";
        QTest::newRow("nothing saved, German device") << QVariant() << QByteArray("de_DE") << "en";
        QTest::newRow("nothing saved, French device") << QVariant() << QByteArray("fr_CA") << "fr";
        QTest::newRow("empty saved, Spanish device") << QVariant("") << QByteArray("es_419") << "es";
        QTest::newRow("saved code in capitals is not a code")
            << QVariant("FR") << QByteArray("es_ES") << "es";
        // The device code is made canonical first: "iw_IL" becomes "he", which is not supported,
        // so English is chosen.
        QTest::newRow("obsolete device code") << QVariant() << QByteArray("iw_IL") << "en";
    }

    void startsInSavedOrDeviceLanguage() {
        QFETCH(QVariant, saved);
        QFETCH(QByteArray, device);
        QFETCH(QString, expected);

        setDeviceLocale(device.constData());
        // Rows with no saved value leave the key absent, which the "empty saved" row tells apart
        // from a stored empty string.
        if (saved.isValid())
            QSettings().setValue(QStringLiteral("language"), saved);

        Language::load();

        // Both the catalogue and the QLocale must agree. For example "fr" gives a QLocale whose
        // name starts with "fr", such as "fr_FR".
        QCOMPARE(Language::texts().localeName, expected);
        QCOMPARE(Language::current().name().left(2), expected);
    }

    void obsoleteCodesAreReplacedBeforeComparison_data() {
        QTest::addColumn<QString>("localeName");
        QTest::addColumn<QString>("expected");

        // Obsolete ISO codes are mapped to current ones, the region is dropped and the result is
        // lower-cased, so "ES" gives "es".
        QTest::newRow("Hebrew") << "iw_IL"
                                << "he";
        QTest::newRow("Indonesian") << "in_ID"
                                    << "id";
        QTest::newRow("current code kept") << "fr_FR"
                                           << "fr";
        QTest::newRow("upper case") << "ES"
                                    << "es";
    }

    void obsoleteCodesAreReplacedBeforeComparison() {
        QFETCH(QString, localeName);
        QFETCH(QString, expected);
        QCOMPARE(Language::canonicalCode(localeName), expected);
    }

    void applyNotifiesOnlyRealChanges() {
        QSignalSpy changes(&Language::notifications(), &Language::currentChanged);

        // From English, "fr" is one change and the repeated "fr" is none. The unknown "xx" falls
        // back to English, which differs from French and so counts, giving 2 signals carrying
        // French and then English.
        Language::apply(QStringLiteral("fr"));
        Language::apply(QStringLiteral("fr"));
        Language::apply(QStringLiteral("xx"));

        QCOMPARE(changes.count(), 2);
        QCOMPARE(changes.at(0).at(0).toLocale().language(), QLocale::French);
        QCOMPARE(changes.at(1).at(0).toLocale().language(), QLocale::English);
        QCOMPARE(Language::texts().urlBoutiqueInvalide(), QStringLiteral("Invalid shop URL"));
    }

    void saveStoresTheCodeAsGiven() {
        // save both stores the value and applies it. The next read gives back exactly what was
        // given, even "de", while the texts fall back to English.
        Language::save(QStringLiteral("es"));
        QCOMPARE(QSettings().value(QStringLiteral("language")).toString(), QStringLiteral("es"));
        QCOMPARE(Language::texts().connexionReseau(), QStringLiteral("Red"));

        Language::save(QStringLiteral("de"));
        QCOMPARE(QSettings().value(QStringLiteral("language")).toString(), QStringLiteral("de"));
        QCOMPARE(Language::texts().localeName, QStringLiteral("en"));
    }

    void pluralFollowsTheLanguageRules_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("expected");

        // French takes the singular for 0 and 1, Spanish and English only for 1. The suffix
        // carries its leading space so callers can append it to the number.
        QTest::newRow("fr 0") << "fr" << qint64(0) << " commande";
        QTest::newRow("fr 1") << "fr" << qint64(1) << " commande";
        QTest::newRow("fr 2") << "fr" << qint64(2) << " commandes";
        QTest::newRow("es 0") << "es" << qint64(0) << " pedidos";
        QTest::newRow("es 1") << "es" << qint64(1) << " pedido";
        QTest::newRow("es 2") << "es" << qint64(2) << " pedidos";
        QTest::newRow("en 0") << "en" << qint64(0) << " orders";
        QTest::newRow("en 1") << "en" << qint64(1) << " order";
        QTest::newRow("en 2") << "en" << qint64(2) << " orders";
        QTest::newRow("fr million uses the other form") << "fr" << qint64(1000000) << " commandes";
    }

    void pluralFollowsTheLanguageRules() {
        QFETCH(QString, code);
        QFETCH(qint64, count);
        QFETCH(QString, expected);
        QCOMPARE(brevalo::textCatalogFor(code).totalSuffixe(count), expected);
    }

    // Line breaks, numbers, quotes and arguments that look like placeholders come out as written.
    void textsReadAsTheTableWritesThem_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        const brevalo::TextCatalog& fr = brevalo::textCatalogFor(QStringLiteral("fr"));
        const brevalo::TextCatalog& es = brevalo::textCatalogFor(QStringLiteral("es"));
        const brevalo::TextCatalog& en = brevalo::textCatalogFor(QStringLiteral("en"));
        // value(7) is the eighth line, counting from zero, and twelve '\n' make 13 lines. value()
        // gives an empty string rather than failing if the receipt is shorter.
        QTest::newRow("sample receipt, line 8 of 13")
            << fr.ticketExemple().split(u'\n').value(7) + u'/' + QString::number(fr.ticketExemple().count(u'\n'))
            << "1x Pizza Margherita    8.50/12";
        // The port goes in as an int and must come out as plain digits, with no grouping.
        QTest::newRow("port as a number")
            << es.tcpDelaiDepasse(QStringLiteral("192.168.1.50"), 9100)
            << "Impresora de red 192.168.1.50:9100: tiempo de conexión agotado.";
        // If an inserted argument were scanned again as a placeholder, "%2" and "%1" would be
        // swapped or replaced, and this row would fail.
        QTest::newRow("arguments that look like placeholders")
            << en.emailDejaEnvoyeTexte(QStringLiteral("%2"), QStringLiteral("%1 10:30"))
            << "The \"order ready\" email for order #%2 was already sent on %1 10:30. Send it again?";
        QTest::newRow("the same in every language")
            << fr.signatureVeille() + u'/' + es.signatureVeille() + u'/' + en.signatureVeille()
            << "Brevalo by Talvenor/Brevalo by Talvenor/Brevalo by Talvenor";
    }

    void textsReadAsTheTableWritesThem() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    // A Linux desk prints to installed printers through CUPS: what it says about them, and about the
    // sound's volume, names no Windows in any language; the publisher's line and the trademarks
    // name it on purpose.
    void linuxTextsNameNoWindowsOfTheirOwn_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("namesWindows");

        const QString name = QStringLiteral("TM-T20");
        // Language::codes lists the supported languages, so each gets its own rows, named "<code>
        // <function>".
        for (const QString& code : Language::codes) {
            const brevalo::TextCatalog& t = brevalo::textCatalogFor(code);
            // Each pair keeps the function name beside its text, so a failing row names the
            // function at fault.
            const std::pair<const char*, QString> installedPrinter[] = {
                {"piloteWindows", t.piloteWindows()},
                {"systemeImpression", t.systemeImpression()},
                {"winIntrouvable", t.winIntrouvable(name)},
                {"winRefuseRaw", t.winRefuseRaw(name)},
                {"winEnvoiSpouleurEchoue", t.winEnvoiSpouleurEchoue(name)},
                {"winListeImpossible", t.winListeImpossible()},
                {"testPiloteWindows", t.testPiloteWindows()},
                {"choixWindowsTexte", t.choixWindowsTexte()},
                {"aucuneImprimanteInstallee", t.aucuneImprimanteInstallee()},
                {"modeCompatibilite", t.modeCompatibilite()},
                {"verifierWindows", t.verifierWindows()},
                {"transmiseSpouleur", t.transmiseSpouleur()},
                {"essayerCompatibilitePilote", t.essayerCompatibilitePilote()},
                {"sonNouvelleCommandeDetail", t.sonNouvelleCommandeDetail()},
                {"joignableWindows", t.joignableWindows()},
                {"succesTransmisWindows", t.succesTransmisWindows(name)},
            };
            for (const auto& [key, text] : installedPrinter)
                QTest::addRow("%s %s", qPrintable(code), key) << text << false;
            // These two rows expect "Windows" to appear, so the check below catches a wording that
            // drops it as well as one that adds it.
            QTest::addRow("%s editeurDetail", qPrintable(code)) << t.editeurDetail() << true;
            QTest::addRow("%s mentionMarques", qPrintable(code)) << t.mentionMarques() << true;
        }
    }

    void linuxTextsNameNoWindowsOfTheirOwn() {
#ifndef Q_OS_LINUX
        // Only the Linux build words these texts without Windows; other builds keep the base rows.
        QSKIP("the texts of the Linux desk");
#endif
        QFETCH(QString, text);
        QFETCH(bool, namesWindows);
        // Comparing against the expected flag checks presence and absence both ways. The spooler
        // check below applies to every row, the two Windows rows included, and QVERIFY2 prints the
        // offending text.
        QCOMPARE(text.contains(QStringLiteral("Windows")), namesWindows);
        QVERIFY2(!text.contains(QStringLiteral("spouleur")) && !text.contains(QStringLiteral("spooler")),
                 qPrintable(text));
    }

    void unsupportedCatalogueIsRefused() {
        // textCatalogFor refuses an unsupported code, where Language::apply and save fall back to
        // English.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, brevalo::textCatalogFor(QStringLiteral("de")));
    }
};

// A QCoreApplication without a GUI is enough, and QSettings needs one for the organisation and
// application names.
QTEST_GUILESS_MAIN(TestLanguage)
#include "tst_language.moc"
