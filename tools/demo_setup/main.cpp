// brevalo-demo-setup: writes a desk's settings for the demo. The shop URL, the printer and the
// refresh interval go into the preferences file under --config-home (the folder a desk started
// with XDG_CONFIG_HOME set to it reads); the security key, read from standard input so that it
// never shows in a process list, goes into the credential store of the session bus this program
// runs on. scripts/demo runs it inside a private settings folder and a private Secret Service, so
// a user's own settings and keys are never touched: run by hand on a desktop session, it would
// store the key in that session's keyring.

#include "models/printer_config.h"
#include "models/printer_config_store.h"
#include "services/security_key_store.h"

#include <cstdio>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QUrl>

using namespace brevalo;

namespace {

constexpr int kUsageError = 2;
constexpr int kStoreError = 1;

[[noreturn]] void usageError(const QCommandLineParser& parser, const QString& problem) {
    std::fprintf(stderr, "brevalo-demo-setup: %s\n\n%s", qPrintable(problem), qPrintable(parser.helpText()));
    std::exit(kUsageError);
}

QCoro::Task<bool> storeKey(QString key) {
    try {
        co_await SecurityKeyStore::write(std::move(key));
        co_return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "brevalo-demo-setup: the credential store refused the key: %s\n", error.what());
        co_return false;
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Talvenor"));
    QCoreApplication::setApplicationName(QStringLiteral("brevalo-demo-setup"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes a Brevalo desk's settings for the demo; the security key is read from stdin."));
    parser.addHelpOption();
    const QCommandLineOption configOption(QStringLiteral("config-home"),
                                          QStringLiteral("The desk's XDG_CONFIG_HOME (required)."),
                                          QStringLiteral("DIR"));
    const QCommandLineOption shopOption(QStringLiteral("shop-url"),
                                        QStringLiteral("The shop URL (required)."), QStringLiteral("URL"));
    const QCommandLineOption printerOption(QStringLiteral("printer-port"),
                                           QStringLiteral("TCP port of the printer on 127.0.0.1 (required)."),
                                           QStringLiteral("PORT"));
    const QCommandLineOption refreshOption(QStringLiteral("refresh-seconds"),
                                           QStringLiteral("Refresh interval of the desk."),
                                           QStringLiteral("N"), QStringLiteral("10"));
    parser.addOptions({configOption, shopOption, printerOption, refreshOption});
    parser.process(app);
    for (const QCommandLineOption* required : {&configOption, &shopOption, &printerOption}) {
        if (!parser.isSet(*required))
            usageError(parser, QStringLiteral("--%1 is required").arg(required->names().constFirst()));
    }
    const QUrl shopUrl(parser.value(shopOption), QUrl::StrictMode);
    if (!shopUrl.isValid() || shopUrl.scheme().isEmpty())
        usageError(parser, QStringLiteral("--shop-url: not a URL: %1").arg(parser.value(shopOption)));
    bool valid = false;
    const uint port = parser.value(printerOption).toUInt(&valid);
    if (!valid || port == 0 || port > 65535)
        usageError(parser, QStringLiteral("--printer-port: not a port: %1").arg(parser.value(printerOption)));
    const int refresh = parser.value(refreshOption).toInt(&valid);
    if (!valid)
        usageError(parser,
                   QStringLiteral("--refresh-seconds: not a number: %1").arg(parser.value(refreshOption)));

    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        usageError(parser, QStringLiteral("cannot read the key from standard input"));
    const QString key = QString::fromUtf8(input.readAll()).trimmed();
    if (key.isEmpty())
        usageError(parser, QStringLiteral("no security key on standard input"));

    // The file QSettings("Talvenor", "Brevalo") opens for a desk whose XDG_CONFIG_HOME is this folder.
    const QString file = QDir(parser.value(configOption)).filePath(QStringLiteral("Talvenor/Brevalo.conf"));
    {
        QSettings settings(file, QSettings::NativeFormat);
        settings.setValue(QStringLiteral("baseUrl"), shopUrl.toString());
        settings.setValue(QStringLiteral("refresh_interval_seconds"), refresh);
        try {
            PrinterConfigStore::save(settings, PrinterConfig(PrinterConnection::network,
                                                             QStringLiteral("brevalo-virtual-printer"),
                                                             QStringLiteral("127.0.0.1"), int(port)));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "brevalo-demo-setup: %s: %s\n", qPrintable(file), error.what());
            return kStoreError;
        }
        settings.sync();
        if (settings.status() != QSettings::NoError) {
            std::fprintf(stderr, "brevalo-demo-setup: cannot write %s\n", qPrintable(file));
            return kStoreError;
        }
    }
    if (!QCoro::waitFor(storeKey(key)))
        return kStoreError;
    std::printf("settings in %s, key in the credential store\n", qPrintable(file));
    return 0;
}
