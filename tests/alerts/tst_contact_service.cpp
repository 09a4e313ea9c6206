#include "services/contact_service.h"
#include "l10n/language.h"
#include "support/task_outcome.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QTest>
#include <stdexcept>

using brevalo::BrevaloOrder;
using brevalo::ContactService;
using brevalo::Language;
using brevalo::follow;

namespace {

BrevaloOrder orderFor(const QString& phone, const QString& readySms) {
    return BrevaloOrder::fromJson(QJsonObject{{QStringLiteral("id"), 7},
                                              {QStringLiteral("customer_phone"), phone},
                                              {QStringLiteral("ready_sms"), readySms}});
}

// These tasks never wait on anything, so this is only a guard against a hang.
constexpr int kHangMs = 5000;

} // namespace

class TestContactService : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Language::apply(QStringLiteral("en")); }

    void linksCarryExactlyTheEncodedText_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("readySms");
        QTest::addColumn<QString>("callLink");
        QTest::addColumn<QString>("smsLink");

        QTest::newRow("spaced international number, no text") << "+33 6 12 34 56 78"
                                                              << ""
                                                              << "tel:+33612345678"
                                                              << "sms:+33612345678";
        QTest::newRow("French text with an accent")
            << "06.12.34.56.78"
            << "Votre commande est prête"
            << "tel:0612345678"
            << "sms:0612345678?body=Votre%20commande%20est%20pr%C3%AAte";
        QTest::newRow("Spanish punctuation and marks left as they are")
            << "0612345678"
            << "¡Tu pedido está listo! (mesa 4) ~*'"
            << "tel:0612345678"
            << "sms:0612345678?body=%C2%A1Tu%20pedido%20est%C3%A1%20listo!%20(mesa%204)%20~*'";
        QTest::newRow("characters that would split the link are encoded")
            << "0612345678"
            << "a+b=c&d?e#f/g:h@i;j,k$l[m]"
            << "tel:0612345678"
            << "sms:0612345678?body=a%2Bb%3Dc%26d%3Fe%23f%2Fg%3Ah%40i%3Bj%2Ck%24l%5Bm%5D";
        QTest::newRow("percent signs and escape-like text are encoded, not kept")
            << "0612345678"
            << "100% %41%7E"
            << "tel:0612345678"
            << "sms:0612345678?body=100%25%20%2541%257E";
        QTest::newRow("line breaks, tab and emoji")
            << "0612345678"
            << "Prête\r\n\tà 18h 🎉"
            << "tel:0612345678"
            << "sms:0612345678?body=Pr%C3%AAte%0D%0A%09%C3%A0%2018h%20%F0%9F%8E%89";
        QTest::newRow("unreserved set only") << "0612345678"
                                             << "AZaz09-_.!~*'()"
                                             << "tel:0612345678"
                                             << "sms:0612345678?body=AZaz09-_.!~*'()";
        QTest::newRow("runs of spaces each encoded") << "0612345678"
                                                     << "A  B"
                                                     << "tel:0612345678"
                                                     << "sms:0612345678?body=A%20%20B";
        QTest::newRow("number is not validated here") << ""
                                                      << "Hi"
                                                      << "tel:"
                                                      << "sms:?body=Hi";
    }

    void linksCarryExactlyTheEncodedText() {
        QFETCH(QString, phone);
        QFETCH(QString, readySms);
        QFETCH(QString, callLink);
        QFETCH(QString, smsLink);
        const BrevaloOrder order = orderFor(phone, readySms);

        QCOMPARE(ContactService::callUri(order).toString(QUrl::FullyEncoded), callLink);
        QCOMPARE(ContactService::smsUri(order).toString(QUrl::FullyEncoded), smsLink);

        // What the launcher receives is that same text, not a re-normalised form of it.
        QStringList opened;
        ContactService service([&opened](const QUrl& link) {
            opened << QString::fromLatin1(link.toEncoded());
            return true;
        });
        auto called = follow(service.call(order));
        auto texted = follow(service.sendReadySms(order));
        QTRY_VERIFY_WITH_TIMEOUT(called->done && texted->done, kHangMs);
        QCOMPARE(called->error.value_or(QString()), QString());
        QCOMPARE(texted->error.value_or(QString()), QString());
        QCOMPARE(opened, QStringList({callLink, smsLink}));
    }

    void noAppForTheLinkRaisesInTheCurrentLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("sms");
        QTest::addColumn<QString>("message");

        QTest::newRow("French call") << "fr" << false
                                     << "Aucune application disponible pour l'appel sur cet appareil.";
        QTest::newRow("French SMS") << "fr" << true
                                    << "Aucune application disponible pour l'envoi de SMS sur cet appareil.";
        QTest::newRow("Spanish call")
            << "es" << false << "Ninguna aplicación disponible para la llamada en este dispositivo.";
        QTest::newRow("Spanish SMS")
            << "es" << true << "Ninguna aplicación disponible para el envío de SMS en este dispositivo.";
        QTest::newRow("English call") << "en" << false << "No app available for calling on this device.";
        QTest::newRow("English SMS") << "en" << true << "No app available for sending SMS on this device.";
    }

    void noAppForTheLinkRaisesInTheCurrentLanguage() {
        QFETCH(QString, language);
        QFETCH(bool, sms);
        QFETCH(QString, message);
        Language::apply(language);

        ContactService service([](const QUrl&) { return false; });
        const BrevaloOrder order = orderFor(QStringLiteral("0612345678"), QStringLiteral("Prête"));
        auto outcome = follow(sms ? service.sendReadySms(order) : service.call(order));
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, kHangMs);
        QCOMPARE(outcome->error.value_or(QString()), message);
    }

    void launcherFailurePassesThroughUnchanged() {
        ContactService service([](const QUrl&) -> bool { throw std::logic_error("launcher broke"); });
        auto outcome = follow(service.call(orderFor(QStringLiteral("0612345678"), QString())));
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, kHangMs);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, std::rethrow_exception(outcome->exception));
        QCOMPARE(outcome->error.value_or(QString()), QStringLiteral("launcher broke"));
    }

    void desktopWithoutPhoneAppRefusesTheCall() {
        // The system's own launcher: the offscreen platform has no application for any link, like a
        // counter PC without a telephony application. Elsewhere this would really dial.
        if (QGuiApplication::platformName() != u"offscreen")
            QSKIP("needs the offscreen platform, where no application takes links");
        ContactService service;
        auto outcome = follow(service.call(orderFor(QStringLiteral("+33 6 12 34 56 78"), QString())));
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, kHangMs);
        QCOMPARE(outcome->error.value_or(QString()), QStringLiteral("No app available for calling on this device."));
    }
};

QTEST_MAIN(TestContactService)

#include "tst_contact_service.moc"
