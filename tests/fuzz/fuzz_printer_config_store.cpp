// A preferences file holding anything at all, through the printer configuration reader: what an
// older version, a hand edit or a damaged disk can leave under "printer_config" and the older keys.
// Input: the text of the preferences file (INI, as QSettings keeps it on Linux).

#include "fuzz_check.h"
#include "models/printer_config_store.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

using namespace brevalo;
using brevalo::fuzz::require;

namespace {

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// The desk reads its preferences with its application object in place, and some values of an
// "@Variant(...)" can only be made with one: Qt ends the process at a QPixmap made without it.
void makeApplication() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_printer_config_store";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    brevalo::fuzz::quietQtMessages();
    makeApplication();
    require(folder().isValid(), "a temporary folder for the preferences files");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A fresh name for every input: QSettings keeps files it has read and, within the same
    // millisecond, would take a rewritten file of the same size for the one it knows.
    static quint64 counter = 0;
    const QString path = folder().filePath(QStringLiteral("preferences-%1.conf").arg(++counter));
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly), "the preferences file can be written");
        require(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size),
                "the preferences file takes the input");
    }
    {
        const QSettings preferences(path, QSettings::IniFormat);
        const std::optional<PrinterConfig> config = PrinterConfigStore::read(preferences);
        if (config) {
            require(!config->address().isEmpty(), "a configured printer has an address");
            require(config->paperMm() == 58 || config->paperMm() == 80, "the paper is 58 or 80 mm");
            // What the desk does with a configuration it read: show it, save it back.
            (void)config->summary();
            const QJsonDocument saved = QJsonDocument::fromJson(config->toJsonText());
            require(saved.isObject(), "the stored text of a configuration is a JSON object");
        }
    }
    QFile::remove(path);
    return 0;
}
