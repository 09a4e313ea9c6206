/*
 * Tests errorMessage, which turns a thrown error into the text shown to the user, and redactKey,
 * which masks a security key inside any text. Data rows pair an exception, stored as
 * std::exception_ptr, with the expected text. Each row is checked both through the pointer and
 * through the std::exception caught after rethrowing it. The redaction rows write one key in
 * plain, percent-encoded, lowercase-encoded, partly decoded, form-encoded and doubly encoded
 * forms, and expect each form to become ***.
 */
#include "services/brevalo_api.h"
#include "services/error_message.h"
#include "l10n/language.h"
#include "services/platform_exception.h"

#include <QTest>
#include <stdexcept>

using namespace brevalo;

namespace {

// A key made of every character that is written differently once encoded.
const QString kKey = QStringLiteral("Zq7+Ke&y=v#%lu \u00e9");

} // namespace

class ErrorMessageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Language::apply(QStringLiteral("en")); }

    void errorMessageShowsTheErrorsOwnText_data();
    void errorMessageShowsTheErrorsOwnText();
    void errorWithoutTextShowsUnknownErrorInCurrentLanguage();
    void shopLinkErrorGivesItsMessageInUtf8FromWhat();
    void redactKeyRemovesEveryEncodedFormOfTheKey_data();
    void redactKeyRemovesEveryEncodedFormOfTheKey();
    void redactKeyRemovesAKeyOfAnyLength();
};

void ErrorMessageTest::errorMessageShowsTheErrorsOwnText_data() {
    QTest::addColumn<std::exception_ptr>("error");
    QTest::addColumn<QString>("shown");

    QTest::newRow("shop link error") << std::make_exception_ptr(
                                            BrevaloApiException(QStringLiteral("Invalid security key")))
                                     << "Invalid security key";
    QTest::newRow("plain error") << std::make_exception_ptr(std::runtime_error("No printer configured"))
                                 << "No printer configured";
    // The generic "Exception: " prefix is expected to be stripped, but only when it starts the
    // text.
    QTest::newRow("plain error with the generic prefix")
        << std::make_exception_ptr(std::runtime_error("Exception: No printer configured"))
        << "No printer configured";
    QTest::newRow("prefix only counts at the start")
        << std::make_exception_ptr(std::runtime_error("Printer: Exception: busy"))
        << "Printer: Exception: busy";
    // The what() bytes are read as UTF-8, so the accented letter arrives intact.
    QTest::newRow("plain error in UTF-8")
        << std::make_exception_ptr(std::runtime_error("Imprimante non configurée"))
        << "Imprimante non configurée";
    QTest::newRow("platform error with a message")
        << std::make_exception_ptr(
               PlatformException(QStringLiteral("CONNECT_FAILED"), QStringLiteral("Socket closed")))
        << "Socket closed";
    // When there is no message, the platform error's code is what the user sees.
    QTest::newRow("platform error without a message gives its code")
        << std::make_exception_ptr(PlatformException(QStringLiteral("CONNECT_FAILED"))) << "CONNECT_FAILED";
}

void ErrorMessageTest::errorMessageShowsTheErrorsOwnText() {
    QFETCH(std::exception_ptr, error);
    QFETCH(QString, shown);

    // Both overloads of errorMessage must agree for each row.
    QCOMPARE(errorMessage(error), shown);
    // Rethrowing recovers the std::exception, so the reference overload is tested with the same
    // object.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        QCOMPARE(errorMessage(e), shown);
    }
}

void ErrorMessageTest::errorWithoutTextShowsUnknownErrorInCurrentLanguage() {
    Language::apply(QStringLiteral("es"));
    // A thrown int carries no text at all, so the generic message is expected, in Spanish because
    // that language is current.
    QCOMPARE(errorMessage(std::make_exception_ptr(42)), QStringLiteral("Error desconocido"));
    Language::apply(QStringLiteral("en"));
    // A null exception_ptr gives an empty text, not the unknown-error message.
    QCOMPARE(errorMessage(std::exception_ptr()), QString());
}

void ErrorMessageTest::shopLinkErrorGivesItsMessageInUtf8FromWhat() {
    const BrevaloApiException error(QStringLiteral("Clé de sécurité invalide"));
    // what() returns bytes, and the test expects them to be UTF-8, so decoding with fromUtf8 gives
    // back the accented text.
    QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Clé de sécurité invalide"));
}

void ErrorMessageTest::redactKeyRemovesEveryEncodedFormOfTheKey_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("redacted");

    QTest::newRow("plain") << "bad key " + kKey + " here"
                           << "bad key *** here";
    QTest::newRow("percent-encoded") << "key=" + QString::fromLatin1(QUrl::toPercentEncoding(kKey)) +
                                            "&action=info"
                                     << "key=***&action=info";
    // Lowercases the hex digits of every escape, then restores the key's own uppercase letters.
    // Only the escapes then differ in case from the usual encoding.
    QTest::newRow("percent-encoded in lower case")
        << "key=" + QString::fromLatin1(QUrl::toPercentEncoding(kKey))
                        .toLower()
                        .replace("zq7", "Zq7")
                        .replace("ke", "Ke")
        << "key=***";
    // The reserved characters stay encoded here, but the space and é appear raw, and the key must
    // still be found.
    QTest::newRow("partly decoded, as Qt writes a URL into its error texts")
        << QStringLiteral(
               "Error transferring https://s/index.php?key=Zq7%2BKe%26y%3Dv%23%25lu \u00e9&action=info - "
               "server replied: Forbidden")
        << "Error transferring https://s/index.php?key=***&action=info - server replied: Forbidden";
    // The space is written as + as in form data, while the other characters keep their %XX
    // escapes.
    QTest::newRow("form-encoded space") << "key=Zq7%2BKe%26y%3Dv%23%25lu+%C3%A9"
                                        << "key=***";
    // Each % of the single encoding is itself encoded as %25, so %2B becomes %252B and %20 becomes
    // %2520.
    QTest::newRow("encoded twice") << "key=Zq7%252BKe%2526y%253Dv%2523%2525lu%2520%25C3%25A9"
                                   << "key=***";
    QTest::newRow("text without the key is unchanged") << "Connection refused"
                                                       << "Connection refused";
}

void ErrorMessageTest::redactKeyRemovesEveryEncodedFormOfTheKey() {
    QFETCH(QString, text);
    QFETCH(QString, redacted);

    QCOMPARE(redactKey(text, kKey), redacted);
}

// A key of thousands of characters once went through unredacted: its search pattern was too large
// for the expression engine, and an invalid expression replaces nothing.
void ErrorMessageTest::redactKeyRemovesAKeyOfAnyLength() {
    // 3000 repeated characters followed by the whole special key, so both the raw form and the
    // encoded form are long.
    const QString key = QString(3000, u'k') + kKey;
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(key));
    // The key appears twice: once encoded inside the URL and once raw after plain=.
    const QString text = "Error transferring https://s/index.php?key=" + encoded + "&plain=" + key;

    const QString redacted = redactKey(text, key);
    QVERIFY(!redacted.contains(key));
    QVERIFY(!redacted.contains(encoded));
    // The long run of k's must be gone too, so a partial match that left part of the key behind
    // also fails.
    QVERIFY(!redacted.contains(QString(3000, u'k')));
}

QTEST_GUILESS_MAIN(ErrorMessageTest)
#include "tst_error_message.moc"
