/*
 * Switches the language with Language::apply, builds an InstalledPrinterFailure of each kind, and
 * compares the text InstalledPrinters::errorFor gives for it with the expected sentence. Each row
 * is one pair of language and kind, over French, Spanish and English.
 */
#include "l10n/language.h"
#include "services/printing/installed_printers.h"

#include <QTest>

using namespace brevalo;

using Kind = InstalledPrinterFailure::Kind;
// Needed so that the Kind column can be declared and read with QFETCH.
Q_DECLARE_METATYPE(InstalledPrinterFailure::Kind)

// What the staff read when the printer installed on this computer fails, in each language.
class InstalledPrinterMessagesTest : public QObject {
    Q_OBJECT

private slots:
    // Five kinds times three languages make fifteen rows. The quotes differ by language: French
    // guillemets with inner spaces, Spanish guillemets without them, and English straight double
    // quotes. The cannotList messages name no printer and end without a full stop.
    void failuresReadAsTheirMessage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("fr, not found") << "fr" << Kind::notFound
                                       << QString::fromUtf8("Imprimante installée « TM-T20 » introuvable ou inaccessible.");
        QTest::newRow("es, not found") << "es" << Kind::notFound
                                       << QString::fromUtf8("Impresora instalada «TM-T20» no encontrada o inaccesible.");
        QTest::newRow("en, not found") << "en" << Kind::notFound
                                       << "Installed printer \"TM-T20\" not found or not reachable.";
        QTest::newRow("fr, RAW refused")
            << "fr" << Kind::rawRefused
            << QString::fromUtf8("Le pilote de « TM-T20 » refuse l'envoi direct (RAW). Activez le mode compatibilité "
                                 "« via le pilote de l'imprimante ».");
        QTest::newRow("es, RAW refused")
            << "es" << Kind::rawRefused
            << QString::fromUtf8("El controlador de «TM-T20» rechaza el envío directo (RAW). Active el modo "
                                 "compatibilidad «mediante el controlador de la impresora».");
        QTest::newRow("en, RAW refused") << "en" << Kind::rawRefused
                                         << "The driver for \"TM-T20\" refuses direct (RAW) sending. Turn on the "
                                            "\"through the printer's driver\" compatibility mode.";
        QTest::newRow("fr, send failed") << "fr" << Kind::sendFailed
                                         << QString::fromUtf8("Échec de l'envoi à la file d'impression (« TM-T20 »).");
        QTest::newRow("es, send failed")
            << "es" << Kind::sendFailed
            << QString::fromUtf8("No se ha podido enviar a la cola de impresión («TM-T20»).");
        QTest::newRow("en, send failed") << "en" << Kind::sendFailed
                                         << "Sending to the print queue failed (\"TM-T20\").";
        QTest::newRow("fr, driver refused") << "fr" << Kind::driverRefused
                                            << QString::fromUtf8("Le pilote de « TM-T20 » a refusé l'impression.");
        QTest::newRow("es, driver refused") << "es" << Kind::driverRefused
                                            << QString::fromUtf8("El controlador de «TM-T20» ha rechazado la impresión.");
        QTest::newRow("en, driver refused") << "en" << Kind::driverRefused << "The driver for \"TM-T20\" refused to print.";
        QTest::newRow("fr, cannot list") << "fr" << Kind::cannotList << "Impossible de lister les imprimantes de cet ordinateur";
        QTest::newRow("es, cannot list") << "es" << Kind::cannotList << "No se pueden listar las impresoras de este equipo";
        QTest::newRow("en, cannot list") << "en" << Kind::cannotList << "Cannot list the printers of this computer";
    }
    void failuresReadAsTheirMessage() {
        QFETCH(QString, language);
        QFETCH(Kind, kind);
        QFETCH(QString, message);
        // Applied per row, so each comparison reads the strings of that row's language whatever an
        // earlier row set.
        Language::apply(language);
        // cannotList gets an empty name because its message has no printer in it.
        const std::string printer = kind == Kind::cannotList ? std::string() : std::string("TM-T20");
        // "detail" appears in none of the expected texts, so this exact comparison also shows that
        // the detail stays out of the message the staff read.
        QCOMPARE(InstalledPrinters::errorFor(InstalledPrinterFailure(kind, printer, "detail")).message(), message);
    }
};

QTEST_MAIN(InstalledPrinterMessagesTest)
#include "tst_installed_printer_messages.moc"
