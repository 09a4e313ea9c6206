/*
 * Checks the text a PrinterStatus gives for each flag combination in French, Spanish and English,
 * switching the application language before each row. The expected texts set the precedence. Cover
 * open and paper out are listed after a problem prefix. Off line appears only when no other
 * problem does, and low paper is added only to a ready status.
 */
#include "l10n/language.h"
#include "services/printing/printer_status.h"

#include <QString>
#include <QTest>

using namespace brevalo;

class TestPrinterStatus : public QObject {
    Q_OBJECT

private slots:
    void descriptionNamesProblemsBeforePaper_data();
    void descriptionNamesProblemsBeforePaper();
};

void TestPrinterStatus::descriptionNamesProblemsBeforePaper_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("offline");
    QTest::addColumn<bool>("coverOpen");
    QTest::addColumn<bool>("paperOut");
    QTest::addColumn<bool>("paperNearEnd");
    QTest::addColumn<QString>("expected");

    // Each case holds one flag set and its expected text in all three languages.
    struct Case {
        const char* name;
        bool offline, coverOpen, paperOut, paperNearEnd;
        const char16_t* fr;
        const char16_t* es;
        const char16_t* en;
    };
    const Case cases[] = {
        {"all clear", false, false, false, false, u"Prête", u"Lista", u"Ready"},
        {"near end alone", false, false, false, true, u"Prête (papier bientôt épuisé)",
         u"Lista (queda poco papel)", u"Ready (paper running low)"},
        {"off line alone", true, false, false, false, u"Problème : hors ligne", u"Problema: desconectada",
         u"Problem: offline"},
        {"cover open hides near end", false, true, false, true, u"Problème : capot ouvert",
         u"Problema: tapa abierta", u"Problem: cover open"},
        {"paper out", false, false, true, false, u"Problème : plus de papier", u"Problema: sin papel",
         u"Problem: out of paper"},
        {"cover and paper, off line not repeated", true, true, true, false,
         u"Problème : capot ouvert, plus de papier", u"Problema: tapa abierta, sin papel",
         u"Problem: cover open, out of paper"},
        {"paper out hides off line", true, false, true, true, u"Problème : plus de papier",
         u"Problema: sin papel", u"Problem: out of paper"},
    };
    // Seven cases times three languages make 21 rows, each named by case and language code.
    for (const Case& c : cases) {
        for (const auto& [code, text] :
             {std::pair{"fr", c.fr}, std::pair{"es", c.es}, std::pair{"en", c.en}}) {
            QTest::addRow("%s, %s", c.name, code) << QString::fromLatin1(code) << c.offline << c.coverOpen
                                                  << c.paperOut << c.paperNearEnd << QString::fromUtf16(text);
        }
    }
}

void TestPrinterStatus::descriptionNamesProblemsBeforePaper() {
    QFETCH(QString, language);
    QFETCH(bool, offline);
    QFETCH(bool, coverOpen);
    QFETCH(bool, paperOut);
    QFETCH(bool, paperNearEnd);
    QFETCH(QString, expected);

    // The language is applied per row because rows for different languages are interleaved.
    Language::apply(language);
    // Flags are given in the order offline, cover open, paper out, near end.
    const PrinterStatus status{offline, coverOpen, paperOut, paperNearEnd};

    QCOMPARE(status.description(), expected);
}

QTEST_GUILESS_MAIN(TestPrinterStatus)
#include "tst_printer_status.moc"
