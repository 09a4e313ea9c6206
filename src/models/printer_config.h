#pragma once

#include <optional>
#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace brevalo {

// The stored texts of these values are fixed in printer_config.cpp ("windows" for a printer installed
// on this computer, whatever its system): changing one loses the saved choice.
enum class PrinterConnection { bluetooth, network, installed };
enum class PrinterLanguage { starGraphic, escPos };
enum class InstalledPrintMode { raw, driver };

// Display texts in the current language; the value names themselves are never shown.
QString label(PrinterConnection connection);
QString label(PrinterLanguage language);

// The command language a printer's name or driver suggests: Star's graphic mode when the text
// mentions "star" or "tsp" in any case, ESC/POS otherwise.
PrinterLanguage guessLanguage(const QString& text);

// How the one receipt printer is reached, spoken to and how wide its paper is. Immutable.
class PrinterConfig {
public:
    static constexpr int kDefaultPort = 9100;

    // The fields copyWith may replace; an empty one keeps the current value.
    struct Changes {
        std::optional<PrinterLanguage> language = std::nullopt;
        std::optional<int> paperMm = std::nullopt;
        std::optional<InstalledPrintMode> printMode = std::nullopt;
        // Where the same network printer answers now, and what recognises it.
        std::optional<QString> name = std::nullopt;
        std::optional<QString> address = std::nullopt;
        std::optional<int> port = std::nullopt;
        std::optional<QString> hardwareAddress = std::nullopt;
        std::optional<QString> serviceName = std::nullopt;
    };

    // The defaults after the port are the values a stored configuration falls back to.
    PrinterConfig(PrinterConnection connection, QString name, QString address, int port = kDefaultPort,
                  PrinterLanguage language = PrinterLanguage::escPos, int paperMm = 80,
                  InstalledPrintMode printMode = InstalledPrintMode::raw, QString hardwareAddress = {},
                  QString serviceName = {});

    // Reads a stored configuration; never fails, every unusable field takes its fallback.
    static PrinterConfig fromJson(const QJsonObject& json);

    QJsonObject toJson() const;
    // The stored text: compact JSON with the keys in their fixed order, which QJsonObject
    // (sorted keys) cannot keep.
    QByteArray toJsonText() const;

    PrinterConfig copyWith(const Changes& changes) const;

    // One line for the screens, such as "Réseau · 192.168.1.50 · ESC/POS · 80 mm".
    QString summary() const;
    // The network printer's address as the staff read it, with the port only when not the usual one.
    QString networkLocation() const;

    PrinterConnection connection() const { return m_connection; }
    const QString& name() const { return m_name; }
    // Bluetooth device address, network host or IPv4 address, or the name of a printer installed on this
    // computer.
    const QString& address() const { return m_address; }
    // Used by network printers only.
    int port() const { return m_port; }
    // Not used by an installed printer in driver mode.
    PrinterLanguage language() const { return m_language; }
    int paperMm() const { return m_paperMm; }
    // Used by printers installed on this computer only.
    InstalledPrintMode printMode() const { return m_printMode; }
    // What recognises a network printer after its address changed, each empty when unknown: its
    // Ethernet address ("00:11:62:0a:1b:2c", lower case) as the neighbour table gave it when the set-up's
    // test page reached it, and the name it announces itself by over DNS-SD.
    const QString& hardwareAddress() const { return m_hardwareAddress; }
    const QString& serviceName() const { return m_serviceName; }

    bool operator==(const PrinterConfig&) const = default;

private:
    PrinterConnection m_connection;
    QString m_name;
    QString m_address;
    int m_port;
    PrinterLanguage m_language;
    int m_paperMm;
    InstalledPrintMode m_printMode;
    QString m_hardwareAddress;
    QString m_serviceName;
};

} // namespace brevalo
