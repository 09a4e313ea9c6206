/*
 * Checks the two ticket encoders and the shared row packer against exact bytes. Helper functions
 * build RGBA tickets row by row from a colour callback. Most of them put one black dot per row, at
 * a column worked out from the row. expectedRow computes the packed bytes that dot should give, so
 * both job tests walk the encoded output band by band or line by line and compare every row. The
 * status tests share one column layout and one checking routine, and feed each encoder raw reply
 * bytes with the four flags expected back from parseStatus.
 */
#include "services/printing/encoders.h"

#include <functional>
#include <QByteArray>
#include <QList>
#include <QTest>

using namespace brevalo;

namespace {

using Colour = std::array<std::uint8_t, 4>;
constexpr Colour kWhite{255, 255, 255, 255};
constexpr Colour kBlack{0, 0, 0, 255};

// Pixels are appended row-major, four bytes each in the order of the Colour array, so pixel (x, y)
// starts at byte (y × width + x) × 4. The callback is asked once per pixel, in that order.
RenderedTicket makeTicket(int width, int height, const std::function<Colour(int x, int y)>& colourAt) {
    RenderedTicket ticket;
    ticket.width = width;
    ticket.height = height;
    // The product is taken in std::size_t so that width × height × 4 is not computed in int.
    ticket.rgba.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Colour colour = colourAt(x, y);
            ticket.rgba.insert(ticket.rgba.end(), colour.begin(), colour.end());
        }
    }
    return ticket;
}

// One black dot per row, wandering across the width, so that a row sent in the wrong place or order
// shows up as a dot in the wrong byte.
int markedColumn(int row, int width) {
    // For width 576, row 0 marks column 5, row 1 column 42 and row 2 column 79, so neighbouring
    // rows put their dot in different bytes.
    return (row * 37 + 5) % width;
}

RenderedTicket wanderingDotTicket(int width, int height) {
    return makeTicket(width, height,
                      [width](int x, int y) { return x == markedColumn(y, width) ? kBlack : kWhite; });
}

// Builds one packed row of zeros with a single set bit. Dots go eight to a byte, and the leftmost
// dot of each byte is its highest bit.
QByteArray expectedRow(int row, int width) {
    QByteArray bytes(static_cast<int>(TicketEncoder::bytesPerRow(width)), '\0');
    const int column = markedColumn(row, width);
    // Column 42 lands in byte 42 / 8 = 5 as 128 >> (42 % 8) = 32.
    bytes[column / 8] = static_cast<char>(128u >> (column % 8));
    return bytes;
}

// Each int is narrowed to char, so values 128 to 255 keep their byte pattern and expected
// sequences can be written as plain numbers.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray result;
    for (const int value : values)
        result.append(static_cast<char>(value));
    return result;
}

// Copies the job so that the first, sliced and comparison helpers of QByteArray can be used on it.
QByteArray toByteArray(const std::vector<std::uint8_t>& job) {
    return QByteArray(reinterpret_cast<const char*>(job.data()), static_cast<qsizetype>(job.size()));
}

// The span points into the array's own storage, so it is only usable while that array lives
// unchanged.
std::span<const std::uint8_t> asSpan(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

// Both status data functions call this, and the column names and order must match the QFETCH calls
// in checkStatus.
void addStatusColumns() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("hasStatus");
    QTest::addColumn<bool>("offline");
    QTest::addColumn<bool>("coverOpen");
    QTest::addColumn<bool>("paperOut");
    QTest::addColumn<bool>("paperNearEnd");
}

void checkStatus(const TicketEncoder& encoder) {
    QFETCH(QByteArray, reply);
    QFETCH(bool, hasStatus);
    QFETCH(bool, offline);
    QFETCH(bool, coverOpen);
    QFETCH(bool, paperOut);
    QFETCH(bool, paperNearEnd);

    // The flag values are compared only when parseStatus returns a status; a reply it cannot read
    // must give none.
    const std::optional<PrinterStatus> status = encoder.parseStatus(asSpan(reply));
    QCOMPARE(status.has_value(), hasStatus);
    if (!status)
        return;
    QCOMPARE(status->offline, offline);
    QCOMPARE(status->coverOpen, coverOpen);
    QCOMPARE(status->paperOut, paperOut);
    QCOMPARE(status->paperNearEnd, paperNearEnd);
}

} // namespace

// Each data-driven slot pairs with a _data function that fills the QTest rows; the other slots
// check single cases.
class TestEncoders : public QObject {
    Q_OBJECT

private slots:
    void escPosJobIsBandsOfAtMost256RowsBetweenInitialiseAndCut_data();
    void escPosJobIsBandsOfAtMost256RowsBetweenInitialiseAndCut();
    void starJobIsOneRasterLinePerRow_data();
    void starJobIsOneRasterLinePerRow();
    void packRowPrintsBlackUnderLuminance160_data();
    void packRowPrintsBlackUnderLuminance160();
    void packRowPutsLeftmostDotInHighestBit_data();
    void packRowPutsLeftmostDotInHighestBit();
    void packRowWritesOnlyItsOwnBytes();
    void packRowRefusesARowOutsideTheImage();
    void encodersRefuseAnImageShorterThanItsSize();
    void escPosStatusReadsTheThreeRealTimeReplies_data();
    void escPosStatusReadsTheThreeRealTimeReplies();
    void starStatusReadsTheAutomaticStatusBytes_data();
    void starStatusReadsTheAutomaticStatusBytes();
};

// Sizes are traced as a 2-byte prefix, then for each band an 8-byte header plus rows × bytes per
// row, then a 7-byte trailer. At 576 dots a row is 72 bytes, so a full band of 256 rows is 18432
// bytes.
void TestEncoders::escPosJobIsBandsOfAtMost256RowsBetweenInitialiseAndCut_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<QByteArray>>("headers");
    QTest::addColumn<int>("jobSize");

    // 300 rows split into 256 + 44, and 44 × 72 = 3168. In each header the fifth and sixth bytes
    // equal the row width in bytes, low byte first (72, 0). The last two are the band's row count,
    // low byte first (0, 1 is 256; 44, 0 is 44).
    QTest::newRow("80 mm, 300 rows: a full band then 44 rows")
        << 576 << 300
        << QList<QByteArray>{bytes({29, 118, 48, 0, 72, 0, 0, 1}), bytes({29, 118, 48, 0, 72, 0, 44, 0})}
        << 2 + 8 + 18432 + 8 + 3168 + 3 + 4;
    QTest::newRow("height a multiple of 256 ends on a full band")
        << 576 << 512
        << QList<QByteArray>{bytes({29, 118, 48, 0, 72, 0, 0, 1}), bytes({29, 118, 48, 0, 72, 0, 0, 1})}
        << 2 + 2 * (8 + 18432) + 3 + 4;
    // 380 dots need 47.5 bytes, so each row takes 48 bytes and 10 rows take 480.
    QTest::newRow("width 380 rounds up to 48 bytes per row")
        << 380 << 10 << QList<QByteArray>{bytes({29, 118, 48, 0, 48, 0, 10, 0})} << 2 + 8 + 480 + 3 + 4;
    QTest::newRow("58 mm, one row") << 384 << 1 << QList<QByteArray>{bytes({29, 118, 48, 0, 48, 0, 1, 0})}
                                    << 2 + 8 + 48 + 3 + 4;
    // With zero rows no band header is written, which leaves only the prefix and the trailer.
    QTest::newRow("no rows, no band") << 576 << 0 << QList<QByteArray>{} << 2 + 3 + 4;
}

void TestEncoders::escPosJobIsBandsOfAtMost256RowsBetweenInitialiseAndCut() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QList<QByteArray>, headers);
    QFETCH(int, jobSize);

    // Every row of the wandering-dot ticket differs, so a band header that miscounts rows or a row
    // written out of order breaks the per-row comparison below.
    const QByteArray job = toByteArray(EscPosEncoder().encode(wanderingDotTicket(width, height)));

    QCOMPARE(job.size(), jobSize);
    QCOMPARE(job.first(2), bytes({27, 64}));
    const int rowBytes = static_cast<int>(TicketEncoder::bytesPerRow(width));
    qsizetype at = 2;
    int row = 0;
    for (const QByteArray& header : headers) {
        // row keeps counting across bands, so band k starts at row 256 × k.
        QCOMPARE(job.sliced(at, 8), header);
        at += 8;
        // For height 300 the first band ends at row 256 and the second at 300.
        const int bandEnd = std::min(row + 256, height);
        for (; row < bandEnd; ++row, at += rowBytes)
            QCOMPARE(job.sliced(at, rowBytes), expectedRow(row, width));
    }
    // Fails if the expected headers cover fewer rows than the image has.
    QCOMPARE(row, height);
    // sliced(at) takes everything that is left, so stray bytes between the last row and the
    // trailer also fail here.
    QCOMPARE(job.sliced(at), bytes({27, 100, 3, 29, 86, 66, 0}));
}

void TestEncoders::starJobIsOneRasterLinePerRow_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QByteArray>("linePrefix");
    QTest::addColumn<int>("jobSize");

    // Each line is a 3-byte prefix plus the packed row: 3 + 72 = 75 bytes at 576 dots and 3 + 48 =
    // 51 at 384 or 380. The prefix's second byte matches the row width in bytes. The lines sit
    // between a 10-byte opening and a 4-byte closing sequence.
    QTest::newRow("80 mm, 300 rows") << 576 << 300 << bytes({98, 72, 0}) << 4 + 6 + 300 * 75 + 4;
    QTest::newRow("58 mm, 2 rows") << 384 << 2 << bytes({98, 48, 0}) << 4 + 6 + 2 * 51 + 4;
    QTest::newRow("width 380 rounds up to 48 bytes per row")
        << 380 << 3 << bytes({98, 48, 0}) << 4 + 6 + 3 * 51 + 4;
    // An empty prefix is enough here, because the loop never reads it when height is 0.
    QTest::newRow("no rows") << 576 << 0 << QByteArray() << 4 + 6 + 4;
}

void TestEncoders::starJobIsOneRasterLinePerRow() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QByteArray, linePrefix);
    QFETCH(int, jobSize);

    const QByteArray job = toByteArray(StarGraphicEncoder().encode(wanderingDotTicket(width, height)));

    QCOMPARE(job.size(), jobSize);
    QCOMPARE(job.first(10), bytes({27, 42, 114, 65, 27, 42, 114, 80, 48, 0}));
    const int rowBytes = static_cast<int>(TicketEncoder::bytesPerRow(width));
    qsizetype at = 10;
    // at steps past the prefix and the row together, so the closing check starts right after the
    // last line.
    for (int row = 0; row < height; ++row, at += 3 + rowBytes) {
        QCOMPARE(job.sliced(at, 3), linePrefix);
        QCOMPARE(job.sliced(at + 3, rowBytes), expectedRow(row, width));
    }
    QCOMPARE(job.sliced(at), bytes({27, 42, 114, 66}));
}

void TestEncoders::packRowPrintsBlackUnderLuminance160_data() {
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<int>("alpha");
    QTest::addColumn<bool>("black");

    QTest::newRow("white 255") << 255 << 255 << 255 << 255 << false;
    QTest::newRow("grey 160") << 160 << 160 << 160 << 255 << false;
    QTest::newRow("grey 159") << 159 << 159 << 159 << 255 << true;
    QTest::newRow("black") << 0 << 0 << 0 << 255 << true;
    // Transparent pixels are judged by colour alone, so transparent black still prints.
    QTest::newRow("alpha is ignored: transparent black") << 0 << 0 << 0 << 0 << true;
    QTest::newRow("alpha is ignored: transparent white") << 255 << 255 << 255 << 0 << false;
    // The row names fit a weighted sum 299·R + 587·G + 114·B divided by 1000. Pure green gives 255
    // × 587 = 149685, or 149, so it prints black.
    QTest::newRow("pure green weighs 149") << 0 << 255 << 0 << 255 << true;
    QTest::newRow("yellow weighs 225") << 255 << 255 << 0 << 255 << false;
    // 3·299 + 239·587 + 165·114 = 160000 sits exactly on the threshold and stays white.
    QTest::newRow("weighted sum exactly 160000") << 3 << 239 << 165 << 255 << false;
    // 1·299 + 254·587 + 93·114 = 159999 truncates to 159 and prints. The next row's 160999
    // truncates to 160 and does not.
    QTest::newRow("weighted sum 159999 truncates to 159") << 1 << 254 << 93 << 255 << true;
    QTest::newRow("weighted sum 160999 truncates to 160") << 2 << 255 << 94 << 255 << false;
}

void TestEncoders::packRowPrintsBlackUnderLuminance160() {
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(int, alpha);
    QFETCH(bool, black);

    // 25 dots of the colour, so that the 16-dot groups, the whole-byte and the last-dot paths all see it.
    const Colour colour{static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                        static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(alpha)};
    const RenderedTicket ticket = makeTicket(25, 1, [&](int, int) { return colour; });
    // 25 dots fill three whole bytes and the top bit of a fourth, so all black gives 255, 255,
    // 255, 128.
    std::vector<std::uint8_t> packed(4, 0);
    // Arguments are the RGBA buffer, the image width, the row index, the destination and the byte
    // offset where the packed row goes.
    TicketEncoder::packRow(ticket.rgba, 25, 0, packed, 0);

    const std::vector<std::uint8_t> expected =
        black ? std::vector<std::uint8_t>{255, 255, 255, 128} : std::vector<std::uint8_t>{0, 0, 0, 0};
    QCOMPARE(packed, expected);
}

void TestEncoders::packRowPutsLeftmostDotInHighestBit_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("blackColumns");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("first and eighth dot") << 16 << QList<int>{0, 7} << bytes({129, 0});
    QTest::newRow("ninth and sixteenth dot") << 16 << QList<int>{8, 15} << bytes({0, 129});
    // Byte 0 holds dots 1, 3 and 4 as 64 + 16 + 8 = 88. Byte 2 holds dots 16 and 23 as 128 + 1 =
    // 129. Byte 3 holds dots 26 and 31 as 32 + 1 = 33.
    QTest::newRow("each dot of a 16-dot group in its place")
        << 32 << QList<int>{1, 3, 4, 10, 16, 23, 26, 31} << bytes({88, 32, 129, 33});
    // Dot 379 is bit 379 % 8 = 3 of byte 47, giving 128 >> 3 = 16. The four bits after it are
    // padding.
    QTest::newRow("last dot of 380 leaves the four padding bits white")
        << 380 << QList<int>{379}
        << bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16});
    // All black gives 47 full bytes, then 240: the top four bits for the last 4 dots.
    QTest::newRow("all black 380 leaves the padding white") << 380 << [] {
        QList<int> all;
        for (int column = 0; column < 380; ++column)
            all << column;
        return all;
    }() << QByteArray(47, '\xff') + bytes({240});
    QTest::newRow("three dots of a 3-dot row") << 3 << QList<int>{0, 1, 2} << bytes({224});
}

void TestEncoders::packRowPutsLeftmostDotInHighestBit() {
    QFETCH(int, width);
    QFETCH(QList<int>, blackColumns);
    QFETCH(QByteArray, expected);

    const RenderedTicket ticket =
        makeTicket(width, 1, [&](int x, int) { return blackColumns.contains(x) ? kBlack : kWhite; });
    // Sizing the buffer by bytesPerRow makes the comparison check the byte count too: 48 for 380
    // dots, 1 for 3.
    std::vector<std::uint8_t> packed(TicketEncoder::bytesPerRow(width), 0);
    TicketEncoder::packRow(ticket.rgba, width, 0, packed, 0);

    QCOMPARE(toByteArray(packed), expected);
}

void TestEncoders::packRowWritesOnlyItsOwnBytes() {
    // Only row 1 is black, so reading the wrong source row would give zeros instead of 255, 255.
    const RenderedTicket ticket = makeTicket(16, 3, [](int, int y) { return y == 1 ? kBlack : kWhite; });
    std::vector<std::uint8_t> packed(6, 0);
    // 0x5a marks the bytes around the target pair. They must survive packing row 1 into bytes 2
    // and 3.
    packed[0] = packed[1] = packed[4] = packed[5] = 0x5a;

    TicketEncoder::packRow(ticket.rgba, 16, 1, packed, 2);

    QCOMPARE(packed, (std::vector<std::uint8_t>{0x5a, 0x5a, 255, 255, 0x5a, 0x5a}));
}

void TestEncoders::packRowRefusesARowOutsideTheImage() {
    const RenderedTicket ticket = makeTicket(16, 2, [](int, int) { return kBlack; });
    std::vector<std::uint8_t> packed(2, 0);

    // Row 2 of a 2-row image does not exist.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, TicketEncoder::packRow(ticket.rgba, 16, 2, packed, 0));
    // Offset 1 leaves one byte for a row that needs 2.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, TicketEncoder::packRow(ticket.rgba, 16, 0, packed, 1));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, TicketEncoder::packRow(ticket.rgba, 16, -1, packed, 0));
    // None of the refused calls may have written into the buffer before throwing.
    QCOMPARE(packed, (std::vector<std::uint8_t>{0, 0}));
}

void TestEncoders::encodersRefuseAnImageShorterThanItsSize() {
    RenderedTicket ticket = makeTicket(8, 2, [](int, int) { return kWhite; });
    // The pixel buffer holds 2 rows while the size claims 3, so both encoders must throw
    // invalid_argument rather than read past the buffer.
    ticket.height = 3;

    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, EscPosEncoder().encode(ticket));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, StarGraphicEncoder().encode(ticket));
}

void TestEncoders::escPosStatusReadsTheThreeRealTimeReplies_data() {
    addStatusColumns();
    // Real printers keep bits 1 and 4 of every reply set (18); they must not read as a problem.
    QTest::newRow("empty reply: no status") << QByteArray() << false << false << false << false << false;
    // Bit 3 of the first byte (8) is the off-line flag.
    QTest::newRow("8 0 0: off line") << bytes({8, 0, 0}) << true << true << false << false << false;
    QTest::newRow("0 4 12: cover open, near end")
        << bytes({0, 4, 12}) << true << false << true << false << true;
    // A single byte still yields a status, and only the first byte's flag is read.
    QTest::newRow("one byte 8: off line, the rest unknown")
        << bytes({8}) << true << true << false << false << false;
    // Paper out comes from bit 5 of the second byte, or from bit 5 or 6 of the third.
    QTest::newRow("stopped for paper end") << bytes({0, 32, 0}) << true << false << false << true << false;
    QTest::newRow("roll end, bit 5") << bytes({0, 0, 32}) << true << false << false << true << false;
    QTest::newRow("roll end, bit 6") << bytes({0, 0, 64}) << true << false << false << true << false;
    QTest::newRow("near end, bit 2") << bytes({0, 0, 4}) << true << false << false << false << true;
    QTest::newRow("near end, bit 3") << bytes({0, 0, 8}) << true << false << false << false << true;
    QTest::newRow("fixed bits only: ready")
        << bytes({18, 18, 18}) << true << false << false << false << false;
    QTest::newRow("every bit") << bytes({255, 255, 255}) << true << true << true << true << true;
    // The off-line flag is read from the first byte only.
    QTest::newRow("off line bit in the second byte means nothing")
        << bytes({0, 8, 0}) << true << false << false << false << false;
}

void TestEncoders::escPosStatusReadsTheThreeRealTimeReplies() {
    checkStatus(EscPosEncoder());
}

void TestEncoders::starStatusReadsTheAutomaticStatusBytes_data() {
    addStatusColumns();
    QTest::newRow("empty reply: no status") << QByteArray() << false << false << false << false << false;
    // These replies start with 35. One or two bytes give a status with every flag clear.
    QTest::newRow("one byte: all clear") << bytes({35}) << true << false << false << false << false;
    QTest::newRow("two bytes: all clear") << bytes({35, 255}) << true << false << false << false << false;
    // Cover open is 32 and off line is 8 in the third byte; paper end is 8 and near end 4 in the
    // sixth.
    QTest::newRow("cover open") << bytes({35, 0, 32, 0, 0, 0, 0, 0, 0}) << true << false << true << false
                                << false;
    QTest::newRow("off line") << bytes({35, 0, 8, 0, 0, 0, 0, 0, 0}) << true << true << false << false
                              << false;
    QTest::newRow("paper end") << bytes({35, 0, 0, 0, 0, 8, 0, 0, 0}) << true << false << false << true
                               << false;
    QTest::newRow("paper near end") << bytes({35, 0, 0, 0, 0, 4, 0, 0, 0}) << true << false << false << false
                                    << true;
    // The third byte, 40 = 32 + 8, reports cover open and off line. With no sixth byte the paper
    // flags stay clear, even though the other bytes are all set.
    QTest::newRow("five bytes never report paper")
        << bytes({35, 255, 40, 255, 255}) << true << true << true << false << false;
    QTest::newRow("six bytes are enough for paper")
        << bytes({35, 0, 0, 0, 0, 12}) << true << false << false << true << true;
    // The second byte is not read for flags, so 134 there sets nothing.
    QTest::newRow("the second byte carries no flag")
        << bytes({35, 134, 0, 0, 0, 0, 0, 0, 0}) << true << false << false << false << false;
}

void TestEncoders::starStatusReadsTheAutomaticStatusBytes() {
    checkStatus(StarGraphicEncoder());
}

// Runs the slots with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestEncoders)
#include "tst_encoders.moc"
