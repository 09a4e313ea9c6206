/*
 * Tests ContactService, which turns an order's customer phone and ready-SMS text into tel: and
 * sms: links and hands each link to a launcher. Most tests pass in a launcher lambda that records,
 * refuses or throws, so call() and sendReadySms() finish without waiting on anything outside the
 * test. follow() gives a shared outcome that QTRY polls until done is set, then its error is
 * compared. The desktop tests use the system's own launcher instead: on the offscreen platform
 * nothing takes a link, and under xcb a private XDG tree with one fake handler shows which links
 * reach an application.
 */
#include "services/contact_service.h"
#include "l10n/language.h"
#include "support/task_outcome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using brevalo::BrevaloOrder;
using brevalo::ContactService;
using brevalo::Language;
using brevalo::follow;

namespace {

// The order is built through fromJson with a fixed id of 7, so only the phone and the ready text
// change between rows; an empty readySms gives a link with no body.
BrevaloOrder orderFor(const QString& phone, const QString& readySms) {
    return BrevaloOrder::fromJson(QJsonObject{{QStringLiteral("id"), 7},
                                              {QStringLiteral("customer_phone"), phone},
                                              {QStringLiteral("ready_sms"), readySms}});
}

// Tasks with an opener of the test's own never wait on anything, so this is only a guard against a hang.
constexpr int kHangMs = 5000;
// The system's own launcher runs shell scripts (xdg-mime, xdg-open) before the link arrives.
constexpr int kDesktopHangMs = 30000;

// Missing parent folders are created first, because the XDG paths under the temporary home do not
// exist yet; the result is false unless every byte was written.
bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly) &&
           file.write(content) == content.size();
}

// An unopenable file reads as an empty string, so polling before the fake application has run
// simply compares unequal until the link arrives.
QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestContactService : public QObject {
    Q_OBJECT

private slots:
    // Language::apply changes global state, so English is put back after each test; otherwise a
    // French or Spanish row would change messages that later tests expect in English.
    void cleanup() { Language::apply(QStringLiteral("en")); }

    // The expected links show the rules: spaces and dots leave the number, which keeps its leading
    // plus, and the text is percent-encoded as UTF-8 with %20 for a space, never a plus. For
    // example "prête" becomes pr%C3%AAte, because ê is the two UTF-8 bytes C3 AA. An empty text
    // gives no ?body part at all.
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
        // Text that already looks like an escape is encoded again (%41 becomes %2541), so the
        // receiving application never decodes it into other characters.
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
        // An empty phone still gives "tel:" and "sms:?body=Hi": building the link does not refuse
        // a missing number.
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

        // FullyEncoded compares the exact escaped bytes; other QUrl forms could show decoded
        // characters and hide an encoding difference.
        QCOMPARE(ContactService::callUri(order).toString(QUrl::FullyEncoded), callLink);
        QCOMPARE(ContactService::smsUri(order).toString(QUrl::FullyEncoded), smsLink);

        // What the launcher receives is that same text, not a re-normalised form of it.
        QStringList opened;
        // This launcher records the encoded link and returns true, standing in for an application
        // that accepted it; the list is checked below for the call link first, then the SMS link.
        ContactService service([&opened](const QUrl& link) {
            opened << QString::fromLatin1(link.toEncoded());
            return true;
        });
        auto called = follow(service.call(order));
        auto texted = follow(service.sendReadySms(order));
        // Both tasks are started before waiting, and each finishes on its own, so one wait covers
        // both.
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

        // A launcher returning false stands for "no application for this link"; the service turns
        // that into the message of the current language, chosen by the sms column.
        ContactService service([](const QUrl&) { return false; });
        const BrevaloOrder order = orderFor(QStringLiteral("0612345678"), QStringLiteral("Prête"));
        auto outcome = follow(sms ? service.sendReadySms(order) : service.call(order));
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, kHangMs);
        QCOMPARE(outcome->error.value_or(QString()), message);
    }

    void launcherFailurePassesThroughUnchanged() {
        // The thrown exception is kept in outcome->exception and rethrown as the same type, while
        // error carries its what() text unchanged.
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
        // A default-constructed service uses the system launcher, which runs scripts before it
        // answers, hence the longer kDesktopHangMs wait.
        ContactService service;
        auto outcome = follow(service.call(orderFor(QStringLiteral("+33 6 12 34 56 78"), QString())));
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, kDesktopHangMs);
        QCOMPARE(outcome->error.value_or(QString()), QStringLiteral("No app available for calling on this device."));
    }

    // The system's own launcher on a desktop display (tst_contact_service_desktop runs this under
    // xvfb-run), in XDG folders of the test's own: a link reaches, exactly as built, the application
    // the desktop names for its scheme. A scheme that no application claims gives the no-application
    // message, although xdg-open would start for it and QDesktopServices::openUrl report success.
    void desktopOpensALinkOnlyThroughItsApplication_data() {
        QTest::addColumn<QStringList>("schemes");
        QTest::addColumn<bool>("sms");
        QTest::addColumn<QString>("error");

        QTest::newRow("call, phone application") << QStringList{"tel", "sms"} << false << "";
        QTest::newRow("SMS, messaging application") << QStringList{"sms"} << true << "";
        QTest::newRow("call, messaging application only")
            << QStringList{"sms"} << false << "No app available for calling on this device.";
        QTest::newRow("SMS, no application at all")
            << QStringList{} << true << "No app available for sending SMS on this device.";
    }

    void desktopOpensALinkOnlyThroughItsApplication() {
        QFETCH(QStringList, schemes);
        QFETCH(bool, sms);
        QFETCH(QString, error);
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs a desktop display (tst_contact_service_desktop runs it under xvfb-run)");
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty()) {
            const char* why = "the desktop's launcher needs xdg-utils (run scripts/setup)";
            // On CI a missing xdg-utils fails the test rather than skipping it, so the desktop
            // check cannot drop out unnoticed there.
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL(why);
            QSKIP(why);
        }

        // A desktop of the test's own: no desktop environment to ask, no application but the fake
        // one, and nothing real to fall back on should a link be launched with no application.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // These variables are cleared so that xdg-open detects no desktop environment and takes
        // its generic path through the XDG folders set below.
        for (const char* variable : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                     "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID"})
            qunsetenv(variable);
        // BROWSER is the shell command true, which exits at once with success, so a link launched
        // with no application reaches nothing real.
        qputenv("BROWSER", "true");
        // Every XDG data and config folder points inside the temporary home, so the fake .desktop
        // file is the only application the lookup can find.
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_DATA_DIRS", home.filePath(QStringLiteral("system-data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_CONFIG_DIRS", home.filePath(QStringLiteral("system-config")).toUtf8());

        // The fake application writes each link it is given into a file.
        const QString received = home.filePath(QStringLiteral("received"));
        const QString handler = home.filePath(QStringLiteral("phone"));
        // The handler appends its first argument and a newline to the received file, so the file
        // holds one line for each link it was given.
        QVERIFY(writeFile(handler, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + received.toUtf8() + "'\n"));
        QVERIFY(QFile::setPermissions(handler, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // With no schemes no .desktop file is written at all, which is the "no application at all"
        // row.
        if (!schemes.isEmpty()) {
            QByteArray types;
            // Each scheme becomes one MimeType entry ending in a semicolon: {"tel", "sms"} gives
            // "x-scheme-handler/tel;x-scheme-handler/sms;".
            for (const QString& scheme : schemes)
                types += "x-scheme-handler/" + scheme.toUtf8() + ';';
            // Exec ends in %u so the link is passed to the handler script as its single first
            // argument.
            QVERIFY(writeFile(home.filePath(QStringLiteral("data/applications/brevalo-test-phone.desktop")),
                              "[Desktop Entry]\nType=Application\nName=Phone\nExec=" + handler.toUtf8() +
                                  " %u\nMimeType=" + types + "\nNoDisplay=true\n"));
        }

        const BrevaloOrder order =
            orderFor(QStringLiteral("+33 6 12 34 56 78"), QStringLiteral("Votre commande est prête"));
        ContactService service;
        auto outcome = follow(sms ? service.sendReadySms(order) : service.call(order));
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, kDesktopHangMs);
        QCOMPARE(outcome->error.value_or(QString()), error);
        // Only a successful open is checked in the file, which must hold the link exactly as
        // built, once, with its newline.
        if (error.isEmpty()) {
            const QUrl link = sms ? ContactService::smsUri(order) : ContactService::callUri(order);
            QTRY_COMPARE_WITH_TIMEOUT(readFile(received), QString::fromLatin1(link.toEncoded()) + u'\n',
                                      kDesktopHangMs);
        }
    }
};

QTEST_MAIN(TestContactService)

#include "tst_contact_service.moc"
