/*
 * Tests the layout helpers used to print a rendered ticket on an installed printer. They pack the
 * ticket into a one-bit device-independent bitmap, split it into page-sized bands, recognise
 * receipt printers by name or driver, rank the printers and build their subtitle. whiteTicket and
 * paintBlack build RGBA input with a few black dots. readLittleEndian reads fields back out of the
 * bitmap's header bytes so the header can be checked by offset.
 */
#include "services/printing/windows/installed_printer.h"
#include "services/printing/windows/monochrome_dib.h"
#include "services/printing/windows/page_bands.h"

#include <QList>
#include <QTest>

using namespace brevalo;

namespace {

// Every byte, alpha included, is 255, so the ticket starts all white.
RenderedTicket whiteTicket(int width, int height) {
    RenderedTicket ticket;
    ticket.width = width;
    ticket.height = height;
    ticket.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 255);
    return ticket;
}

void paintBlack(RenderedTicket& ticket, int x, int y) {
    // Same row-major, four-bytes-per-pixel layout as the encoders use; alpha stays 255.
    const auto at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(ticket.width) + static_cast<std::size_t>(x)) * 4;
    ticket.rgba[at] = ticket.rgba[at + 1] = ticket.rgba[at + 2] = 0;
}

// Reads 2 or 4 bytes, low byte first. 2-byte fields go through int16 so they sign-extend, and
// 4-byte fields through int32 so a stored negative height reads as negative.
std::int32_t readLittleEndian(const std::array<std::uint8_t, MonochromeDib::kInfoSize>& info, std::size_t offset,
                              std::size_t bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        value |= static_cast<std::uint32_t>(info[offset + i]) << (8 * i);
    if (bytes == 2)
        return static_cast<std::int16_t>(value);
    return static_cast<std::int32_t>(value);
}

// Fields go in the order name, driver, port, default, matching InstalledPrinter's aggregate
// initialiser.
InstalledPrinter printer(const char* name, const char* driver, bool isDefault = false, const char* port = "") {
    return {name, driver, port, isDefault};
}

QStringList namesOf(const std::vector<InstalledPrinter>& printers) {
    QStringList names;
    for (const InstalledPrinter& each : printers)
        names.append(QString::fromStdString(each.name));
    return names;
}

} // namespace

// Registers the band vector with Qt's meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(std::vector<PageBand>)

class InstalledPrinterLayoutTest : public QObject {
    Q_OBJECT

private slots:
    // Rows are padded to 4-byte words. 380 dots need 48 bytes, already a multiple of 4; 33 dots
    // need 5 bytes, rounded up to 8; 1 dot rounds to 4.
    void strideRoundsRowsToWholeWords_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("stride");
        QTest::newRow("58 mm paper") << 384 << 48;
        QTest::newRow("80 mm paper") << 576 << 72;
        QTest::newRow("padded to a word") << 380 << 48;
        QTest::newRow("one dot") << 1 << 4;
        QTest::newRow("one word and a dot") << 33 << 8;
    }
    void strideRoundsRowsToWholeWords() {
        QFETCH(int, width);
        QFETCH(int, stride);
        QCOMPARE(MonochromeDib::stride(width), stride);
        // The bitmap's storage is stride × height, so a 2-row ticket holds exactly two padded
        // rows.
        QCOMPARE(MonochromeDib(whiteTicket(width, 2)).bits().size(), static_cast<std::size_t>(stride) * 2);
    }

    // The info block follows the 40-byte BITMAPINFOHEADER layout, then a two-entry palette.
    void headerDescribesTopDownOneBitBands() {
        MonochromeDib dib(whiteTicket(380, 10));
        const auto& info = dib.info();
        QCOMPARE(readLittleEndian(info, 0, 4), 40);
        QCOMPARE(readLittleEndian(info, 4, 4), 380);
        // A negative height in that layout means the rows run top-down, matching the ticket's
        // order.
        QCOMPARE(readLittleEndian(info, 8, 4), -10);
        QCOMPARE(readLittleEndian(info, 12, 2), 1);
        QCOMPARE(readLittleEndian(info, 14, 2), 1);
        QCOMPARE(readLittleEndian(info, 16, 4), 0);
        // Image size is stride × rows: 48 × 10 = 480.
        QCOMPARE(readLittleEndian(info, 20, 4), 480);
        QCOMPARE(readLittleEndian(info, 24, 4), 8000);
        QCOMPARE(readLittleEndian(info, 28, 4), 8000);
        QCOMPARE(readLittleEndian(info, 32, 4), 2);
        QCOMPARE(readLittleEndian(info, 36, 4), 2);
        // Palette entry 0 is white and entry 1 is black, so a set bit prints.
        QCOMPARE((std::vector<std::uint8_t>(info.begin() + 40, info.end())),
                 (std::vector<std::uint8_t>{255, 255, 255, 0, 0, 0, 0, 0}));

        // describeRows rewrites only the height and size fields for a band of 3 rows; the width
        // stays as it was.
        dib.describeRows(3);
        QCOMPARE(readLittleEndian(info, 8, 4), -3);
        QCOMPARE(readLittleEndian(info, 20, 4), 3 * 48);
        QCOMPARE(readLittleEndian(info, 4, 4), 380);
    }

    // Rows sit at row × stride, leftmost dot in the top bit, and the padding past the width stays
    // white even where the row ends black.
    void rowsArePackedAtTheirStride() {
        RenderedTicket ticket = whiteTicket(380, 3);
        paintBlack(ticket, 0, 0);
        paintBlack(ticket, 9, 1);
        paintBlack(ticket, 379, 2);
        const MonochromeDib dib(ticket);
        std::vector<std::uint8_t> expected(48 * 3, 0);
        expected[0] = 0x80;
        // Dot 9 of row 1 is bit 9 % 8 = 1 of byte 1, giving 0x40 at offset 48 + 1.
        expected[48 + 1] = 0x40;
        expected[96 + 47] = 0x10;
        QCOMPARE(dib.bits(), expected);
        // rowsFrom(2) points at row 2's first byte, 2 × 48 = 96 bytes in.
        QCOMPARE(dib.rowsFrom(2), dib.bits().data() + 96);
    }

    // Each expected band reads as first row, row count and height in device units.
    void pagesTakeWholeRowsAtTheDeviceScale_data() {
        QTest::addColumn<int>("imageWidth");
        QTest::addColumn<int>("imageHeight");
        QTest::addColumn<int>("deviceWidth");
        QTest::addColumn<int>("deviceHeight");
        QTest::addColumn<std::vector<PageBand>>("bands");
        QTest::newRow("roll printer, long page") << 576 << 1000 << 576 << 10000
                                                 << std::vector<PageBand>{{0, 1000, 1000}};
        // Scaling 576 image dots to 4800 device dots, a 6600-high page holds 6600 × 576 / 4800 =
        // 792 rows. The remaining 208 rows come to 208 × 4800 / 576 ≈ 1733.3 device units,
        // truncated to 1733.
        QTest::newRow("office printer, two pages") << 576 << 1000 << 4800 << 6600
                                                   << std::vector<PageBand>{{0, 792, 6600}, {792, 208, 1733}};
        QTest::newRow("exactly one page") << 100 << 50 << 200 << 100 << std::vector<PageBand>{{0, 50, 100}};
        // At ×10 a 5-unit page holds half a row, but each band still takes one whole row of 10
        // units.
        QTest::newRow("page lower than one row") << 100 << 3 << 1000 << 5
                                                 << std::vector<PageBand>{{0, 1, 10}, {1, 1, 10}, {2, 1, 10}};
        // With a zero device width the image keeps its own scale in a single band.
        QTest::newRow("no printable width") << 576 << 40 << 0 << 3000 << std::vector<PageBand>{{0, 40, 40}};
        // An image with no rows gives no bands.
        QTest::newRow("empty image") << 576 << 0 << 576 << 3000 << std::vector<PageBand>{};
    }
    void pagesTakeWholeRowsAtTheDeviceScale() {
        QFETCH(int, imageWidth);
        QFETCH(int, imageHeight);
        QFETCH(int, deviceWidth);
        QFETCH(int, deviceHeight);
        QFETCH(std::vector<PageBand>, bands);
        QCOMPARE(pageBands(imageWidth, imageHeight, deviceWidth, deviceHeight), bands);
    }

    // Matching ignores case and looks at both name and driver. Tokens such as pos, tm- and 80mm
    // only count at word edges, so the names inside words in the last three rows stay non-receipt.
    void receiptPrintersAreRecognised_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<bool>("receipt");
        QTest::newRow("80mm driver") << "Counter" << "Generic 80mm Driver" << true;
        QTest::newRow("58 mm driver") << "Counter" << "Generic 58 mm" << true;
        QTest::newRow("POS-58") << "POS-58" << "Generic" << true;
        QTest::newRow("POS58") << "XPrinter POS58" << "" << true;
        QTest::newRow("the word POS") << "Kitchen POS printer" << "" << true;
        QTest::newRow("TM- after a word boundary") << "Epson TM-T20III" << "" << true;
        QTest::newRow("Star in any case") << "sTaR Micronics" << "" << true;
        QTest::newRow("TSP") << "TSP143" << "" << true;
        QTest::newRow("thermal") << "Label" << "Thermal printer" << true;
        QTest::newRow("ticket") << "TICKETS" << "" << true;
        QTest::newRow("receipt") << "Receipt" << "" << true;
        QTest::newRow("office printer") << "HP LaserJet 400" << "HP Universal PCL6" << false;
        QTest::newRow("tm- inside a word") << "Systm-Office" << "" << false;
        QTest::newRow("pos inside a word") << "Deposit printer" << "" << false;
        QTest::newRow("80mm glued to a number") << "A180mm" << "" << false;
    }
    void receiptPrintersAreRecognised() {
        QFETCH(QString, name);
        QFETCH(QString, driver);
        QFETCH(bool, receipt);
        QCOMPARE(printer(name.toUtf8().constData(), driver.toUtf8().constData()).looksLikeReceiptPrinter(), receipt);
    }

    // Receipt printers rank above the others, and within a rank the default comes first.
    void rankingPutsReceiptPrintersThenTheDefaultFirst_data() {
        QTest::addColumn<QList<InstalledPrinter>>("printers");
        QTest::addColumn<QStringList>("ranked");
        QTest::newRow("receipt printer before the default office printer")
            << QList<InstalledPrinter>{printer("Office", "HP Universal", true), printer("Epson TM-T20", "Epson")}
            << QStringList{"Epson TM-T20", "Office"};
        QTest::newRow("default receipt printer first")
            << QList<InstalledPrinter>{printer("Fax", "Fax"), printer("TSP100", "Star"), printer("POS-80", "", true),
                                       printer("Office", "HP", false)}
            << QStringList{"POS-80", "TSP100", "Fax", "Office"};
        // Equal ranks keep the input order, so the ranking sort must be stable.
        QTest::newRow("equal ranks keep the system's order")
            << QList<InstalledPrinter>{printer("B", "x"), printer("A", "y"), printer("C", "z")}
            << QStringList{"B", "A", "C"};
    }
    void rankingPutsReceiptPrintersThenTheDefaultFirst() {
        QFETCH(QList<InstalledPrinter>, printers);
        QFETCH(QStringList, ranked);
        QCOMPARE(namesOf(rankedPrinters({printers.begin(), printers.end()})), ranked);
    }

    // The parts present are joined by a middle dot with spaces around it; missing parts are
    // dropped without leaving a separator.
    void subtitleJoinsDefaultDriverAndPort_data() {
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("default with driver and port") << true << "EPSON TM-T20" << "USB001"
                                                     << QString::fromUtf8("Default · EPSON TM-T20 · USB001");
        QTest::newRow("not default, no port") << false << "EPSON TM-T20" << "" << "EPSON TM-T20";
        QTest::newRow("default only") << true << "" << "" << "Default";
        QTest::newRow("port only") << false << "" << "CUPS:Counter" << "CUPS:Counter";
        QTest::newRow("nothing") << false << "" << "" << "";
    }
    void subtitleJoinsDefaultDriverAndPort() {
        QFETCH(bool, isDefault);
        QFETCH(QString, driver);
        QFETCH(QString, port);
        QFETCH(QString, subtitle);
        const InstalledPrinter installed{"Counter", driver.toStdString(), port.toStdString(), isDefault};
        // The word for the default is passed in by the caller, so the subtitle builds no
        // translated text itself.
        QCOMPARE(QString::fromStdString(installed.subtitle("Default")), subtitle);
    }
};

// Runs without creating any Qt application object.
QTEST_APPLESS_MAIN(InstalledPrinterLayoutTest)
#include "tst_installed_printer_layout.moc"
