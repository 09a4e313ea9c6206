#include "l10n/desk_error.h"
#include "l10n/language.h"
#include "services/ticket_renderer.h"

#include <cmath>
#include <QFontMetricsF>
#include <QImage>
#include <QTest>
#include <stdexcept>

using brevalo::Language;
using brevalo::RenderedTicket;
using brevalo::TicketAlign;
using brevalo::TicketLine;
using brevalo::TicketRenderer;

namespace {

const QString kMonospace = QStringLiteral("monospace");

// The stride is width times 4 with no padding; copy() makes the image own its pixels, so it
// outlives the ticket's buffer.
QImage imageOf(const RenderedTicket& ticket) {
    return QImage(ticket.rgba.data(), ticket.width, ticket.height, ticket.width * 4, QImage::Format_RGBA8888)
        .copy();
}

bool isWhite(QRgb pixel) {
    return qRed(pixel) == 255 && qGreen(pixel) == 255 && qBlue(pixel) == 255;
}

// Dark enough to come out black after the printers' one-bit threshold.
bool isDark(QRgb pixel) {
    // Integer luminance with weights 0.299, 0.587 and 0.114: white scores 255, black 0, and a grey
    // of 128 scores 128, so it counts as dark.
    return (qRed(pixel) * 299 + qGreen(pixel) * 587 + qBlue(pixel) * 114) / 1000 < 160;
}

// Bounding box of the dark pixels inside an area; empty when there are none.
QRect darkBox(const QImage& image, const QRect& area) {
    // A null QRect is empty, and uniting it with the first dark pixel gives just that pixel's
    // rectangle.
    QRect box;
    // Areas reaching past the image are clipped, so callers can pass generous rectangles.
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (isDark(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

bool allWhite(const QImage& image, const QRect& area) {
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (!isWhite(image.pixel(x, y)))
                return false;
        }
    }
    return true;
}

// The advance of one character of the monospace face at a pixel size, measured independently of
// the renderer (72 dpi, so that points are pixels).
double advance(double pixelSize) {
    // 2835 dots per metre is 72 dots per inch, so a point size equals a pixel size.
    QImage device(1, 1, QImage::Format_RGBX8888);
    device.setDotsPerMeterX(2835);
    device.setDotsPerMeterY(2835);
    QFont font(kMonospace);
    font.setPointSizeF(pixelSize);
    // With hinting off the advance is the fractional design width; 'M' stands for every character
    // of a monospace face.
    font.setHintingPreference(QFont::PreferNoHinting);
    return QFontMetricsF(font, &device).horizontalAdvance(QLatin1Char('M'));
}

// A renderer whose printable width is exactly `printableWidth`, with a margin around it.
TicketRenderer rendererWithPrintableWidth(double printableWidth) {
    // Example: 100.5 gives 141 dots and a margin of 20.25 on each side, and 141 minus both margins
    // is exactly 100.5.
    const int widthDots = static_cast<int>(std::ceil(printableWidth)) + 40;
    // The font size stays 24, matching advance(24) in the tests that use this renderer.
    return TicketRenderer(widthDots, 24, kMonospace, (widthDots - printableWidth) / 2);
}

TicketLine blank(double scale = 1.0) {
    // An empty single line still takes a full line height, so it measures heights without drawing
    // ink.
    return TicketLine::single(QString(), TicketAlign::left, false, scale);
}

} // namespace

class TestTicketRenderer : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Language::apply(QStringLiteral("en")); }

    void paperWidthChoosesDotsFontAndMargin_data() {
        QTest::addColumn<int>("paperMm");
        QTest::addColumn<int>("widthDots");
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<double>("margin");

        // 58 mm paper is 384 dots with a 20 px font and 4 px margins; any width other than 58 is
        // treated as 80 mm.
        QTest::newRow("58 mm") << 58 << 384 << 20.0 << 4.0;
        QTest::newRow("80 mm") << 80 << 576 << 24.0 << 8.0;
        QTest::newRow("any other width is 80 mm") << 76 << 576 << 24.0 << 8.0;
    }

    void paperWidthChoosesDotsFontAndMargin() {
        QFETCH(int, paperMm);
        QFETCH(int, widthDots);
        QFETCH(double, fontSize);
        QFETCH(double, margin);

        const TicketRenderer renderer = TicketRenderer::forPaper(paperMm);
        QCOMPARE(renderer.widthDots(), widthDots);
        QCOMPARE(renderer.fontSize(), fontSize);
        QCOMPARE(renderer.margin(), margin);
        QCOMPARE(renderer.fontFamily(), kMonospace);
    }

    void emptyListGivesWhiteStripOfBottomMargin_data() {
        QTest::addColumn<int>("paperMm");
        QTest::addColumn<int>("widthDots");

        QTest::newRow("58 mm") << 58 << 384;
        QTest::newRow("80 mm") << 80 << 576;
    }

    void emptyListGivesWhiteStripOfBottomMargin() {
        QFETCH(int, paperMm);
        QFETCH(int, widthDots);

        const RenderedTicket ticket = TicketRenderer::forPaper(paperMm).render({});
        QCOMPARE(ticket.width, widthDots);
        // An empty list still yields the 24 px bottom margin, every byte 255: white and opaque.
        QCOMPARE(ticket.height, 24);
        QCOMPARE(ticket.rgba.size(), std::size_t(widthDots) * 24 * 4);
        QVERIFY(std::all_of(ticket.rgba.begin(), ticket.rgba.end(),
                            [](std::uint8_t byte) { return byte == 255; }));
    }

    void heightSumsRealHeightsAndRoundsUpOnce_data() {
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<QList<TicketLine>>("lines");
        QTest::addColumn<int>("height");

        const TicketLine& rule = TicketLine::ruleLine();
        QTest::newRow("a rule is 18") << 24.0 << QList<TicketLine>{rule} << 18 + 24;
        // 24 × 1.2 = 28.8, rounded up to 29, plus the 24 px margin.
        QTest::newRow("blank line at 24 px is 28.8") << 24.0 << QList<TicketLine>{blank()} << 29 + 24;
        // Heights are summed before rounding: ten lines make exactly 288, whereas rounding each to
        // 29 first would give 290.
        QTest::newRow("ten blank lines are 288, not 10 x 29")
            << 24.0 << QList<TicketLine>(10, blank()) << 288 + 24;
        // 3 × 28.8 + 18 = 104.4, rounded up once to 105.
        QTest::newRow("three blank lines and a rule are 104.4")
            << 24.0 << QList<TicketLine>{blank(), rule, blank(), blank()} << 105 + 24;
        // 24 × 1.4 × 1.2 = 40.32 rounds up to 41; the next row, 20 × 2 × 1.2, is exactly 48.
        QTest::newRow("blank line scaled 1.4 is 40.32") << 24.0 << QList<TicketLine>{blank(1.4)} << 41 + 24;
        QTest::newRow("blank line scaled 2 at 20 px is 48")
            << 20.0 << QList<TicketLine>{blank(2.0)} << 48 + 24;
        QTest::newRow("a text line is as tall as a blank line")
            << 24.0 << QList<TicketLine>{TicketLine::single("Bonjour")} << 29 + 24;
        // "\n" and "\r\n" each split the text into two lines of 28.8, and 57.6 rounds up to 58; CR
        // LF must not count as two breaks.
        QTest::newRow("explicit line break")
            << 24.0 << QList<TicketLine>{TicketLine::single("Calle Mayor 1\n28013 Madrid")} << 58 + 24;
        QTest::newRow("CR LF is one line break")
            << 24.0 << QList<TicketLine>{TicketLine::single("12 rue des Lilas\r\n75011 Paris")} << 58 + 24;
        // A pair with both halves empty still takes one line.
        QTest::newRow("empty pair is one line")
            << 24.0 << QList<TicketLine>{TicketLine::pair(QString(), QString())} << 29 + 24;
    }

    void heightSumsRealHeightsAndRoundsUpOnce() {
        QFETCH(double, fontSize);
        QFETCH(QList<TicketLine>, lines);
        QFETCH(int, height);

        // Built directly with 576 dots and an 8 px margin, so only the font size changes between
        // rows.
        const RenderedTicket ticket = TicketRenderer(576, fontSize, kMonospace, 8).render(lines);
        QCOMPARE(ticket.height, height);
        QCOMPARE(ticket.rgba.size(), std::size_t(576) * height * 4);
    }

    void longTextWrapsInsidePrintableWidth() {
        const TicketRenderer renderer = TicketRenderer::forPaper(80);
        // How many whole characters of the 24 px face fit on one printable line.
        const int perLine = static_cast<int>(renderer.printableWidth() / advance(24));
        // A word longer than a line (an e-mail address) is broken, not pushed past the edge.
        const RenderedTicket ticket =
            renderer.render({TicketLine::single(QString(2 * perLine + 1, QLatin1Char('w')))});
        QCOMPARE(ticket.height, 87 + 24); // three lines of 28.8
        const QImage image = imageOf(ticket);
        // Rows 58 to 86 are the third line; ink there shows the word was carried on, and the last
        // 8 columns, the right margin, stay white.
        QVERIFY(!darkBox(image, QRect(0, 58, 576, 29)).isEmpty());
        QVERIFY(allWhite(image, QRect(568, 0, 8, ticket.height)));
    }

    void ruleBandFillsPrintableWidth_data() {
        QTest::addColumn<int>("paperMm");
        QTest::addColumn<QList<TicketLine>>("lines");
        QTest::addColumn<int>("bandTop");

        const TicketLine& rule = TicketLine::ruleLine();
        // The band starts 8 px into its rule: after a 28.8 px blank line it is at 36.8, drawn from
        // row 37, and the third rule's is at 2 × 18 + 8 = 44.
        QTest::newRow("58 mm, first line") << 58 << QList<TicketLine>{rule} << 8;
        QTest::newRow("80 mm, first line") << 80 << QList<TicketLine>{rule} << 8;
        QTest::newRow("80 mm, after a 28.8 px blank line") << 80 << QList<TicketLine>{blank(), rule} << 37;
        QTest::newRow("58 mm, third rule") << 58 << QList<TicketLine>{rule, rule, rule} << 44;
    }

    void ruleBandFillsPrintableWidth() {
        QFETCH(int, paperMm);
        QFETCH(QList<TicketLine>, lines);
        QFETCH(int, bandTop);

        const TicketRenderer renderer = TicketRenderer::forPaper(paperMm);
        const int margin = static_cast<int>(renderer.margin());
        const int width = renderer.widthDots();
        const QImage image = imageOf(renderer.render(lines));

        // The band is two rows high and pure opaque black across the printable width, not just
        // dark.
        for (int y = bandTop; y < bandTop + 2; ++y) {
            for (int x = margin; x < width - margin; ++x) {
                if (image.pixel(x, y) != qRgba(0, 0, 0, 255))
                    QFAIL(qPrintable(QStringLiteral("rule pixel (%1, %2) is not black").arg(x).arg(y)));
            }
        }
        QVERIFY(allWhite(image, QRect(0, bandTop, margin, 2)));
        QVERIFY(allWhite(image, QRect(width - margin, bandTop, margin, 2)));
        QVERIFY(allWhite(image, QRect(0, bandTop + 2, width, image.height() - bandTop - 2)));
        // The row just above the band is white, so the band does not spread upward.
        QVERIFY(allWhite(image, QRect(0, bandTop - 1, width, 1)));
    }

    void pairStaysSideBySideWhileTheGapFits_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("printableWidth");
        QTest::addColumn<int>("valueLine");
        QTest::addColumn<int>("height");

        const QString label = QStringLiteral("Total");
        const QString value = QStringLiteral("12,50 €");
        // A pair needs its label, its value and a 16 px gap; needed is that width in the 24 px
        // face.
        const double needed = (label.size() + value.size()) * advance(24) + 16;
        QTest::newRow("exactly the gap to spare: one line") << label << value << needed << 0 << 29 + 24;
        QTest::newRow("plenty of room: one line") << label << value << needed + 100 << 0 << 29 + 24;
        // One pixel less than label, value and gap moves the value to the second line, making the
        // ticket 58 + 24.
        QTest::newRow("one pixel short: value below") << label << value << needed - 1 << 1 << 58 + 24;
        // At 400 px the label breaks after "levain"; its longest line, 22 characters, would leave
        // room for the value beside it.
        QTest::newRow("wrapped label: value below its last line, though it would fit")
            << QStringLiteral("Pain au levain naturellement fermenté") << QStringLiteral("1 €") << 400.0 << 2
            << 87 + 24;
    }

    void pairStaysSideBySideWhileTheGapFits() {
        QFETCH(QString, label);
        QFETCH(QString, value);
        QFETCH(double, printableWidth);
        QFETCH(int, valueLine);
        QFETCH(int, height);

        const TicketRenderer renderer = rendererWithPrintableWidth(printableWidth);
        const RenderedTicket ticket = renderer.render({TicketLine::pair(label, value)});
        QCOMPARE(ticket.height, height);

        // The value's own column: flush right, as wide as the value.
        const double rightEdge = renderer.margin() + printableWidth;
        // Starts 2 px inside where a flush-right value begins, so ink from the label's last
        // characters on the same line is left out.
        const int valueLeft = static_cast<int>(rightEdge - value.size() * advance(24)) + 2;
        const QImage image = imageOf(ticket);
        const QRect valueInk = darkBox(image, QRect(valueLeft, 0, image.width() - valueLeft, image.height()));
        QVERIFY(!valueInk.isEmpty());
        // The value's ink rows must lie in the band of line valueLine, each line being 28.8 px
        // tall.
        QVERIFY2(
            valueInk.top() >= valueLine * 28.8 && valueInk.bottom() < (valueLine + 1) * 28.8,
            qPrintable(QStringLiteral("value ink rows %1 to %2").arg(valueInk.top()).arg(valueInk.bottom())));
        // Flush right: the ink ends before the printable edge and within 4 px of it.
        QVERIFY(valueInk.right() < rightEdge);
        QVERIFY(valueInk.right() >= rightEdge - 4);
    }

    void singleLineAlignsInsidePrintableWidth_data() {
        QTest::addColumn<TicketAlign>("align");
        QTest::addColumn<double>("share");

        QTest::newRow("left") << TicketAlign::left << 0.0;
        QTest::newRow("center") << TicketAlign::center << 0.5;
        QTest::newRow("right") << TicketAlign::right << 1.0;
    }

    void singleLineAlignsInsidePrintableWidth() {
        QFETCH(TicketAlign, align);
        QFETCH(double, share);

        // Wide margins set "inside the image" and "inside the printable width" far apart.
        const double margin = 100;
        const TicketRenderer renderer(576, 24, kMonospace, margin);
        const QString text = QStringLiteral("MMMM");
        const double textWidth = text.size() * advance(24);
        const QImage image = imageOf(renderer.render({TicketLine::single(text, align)}));

        // For center, share 0.5 puts the text's left edge at the margin plus half the spare
        // printable width.
        const double expectedLeft = margin + (renderer.printableWidth() - textWidth) * share;
        const QRect ink = darkBox(image, image.rect());
        // A 3 px tolerance on each edge allows for glyph ink not filling the full advance.
        QVERIFY2(std::abs(ink.left() - expectedLeft) <= 3 &&
                     std::abs(ink.right() + 1 - (expectedLeft + textWidth)) <= 3,
                 qPrintable(QStringLiteral("ink from %1 to %2, text expected from %3 to %4")
                                .arg(ink.left())
                                .arg(ink.right())
                                .arg(expectedLeft)
                                .arg(expectedLeft + textWidth)));
    }

    void nothingIsDrawnInTheMargins_data() {
        QTest::addColumn<int>("paperMm");
        QTest::newRow("58 mm") << 58;
        QTest::newRow("80 mm") << 80;
    }

    void nothingIsDrawnInTheMargins() {
        QFETCH(int, paperMm);

        const QString longWords =
            QStringLiteral("Tarte aux fraises, crème pâtissière à la vanille de Madagascar");
        // These lines press on both edges: large scales, right alignment, an address with no space
        // to break at, an over-long pair and a row of M's.
        const QList<TicketLine> lines{
            TicketLine::single(longWords, TicketAlign::center, true, 2.0),
            TicketLine::single(longWords, TicketAlign::right, true, 1.6),
            TicketLine::single(QStringLiteral("tres.long.adresse.electronique.sans.espace@example.com")),
            TicketLine::ruleLine(),
            TicketLine::pair(QStringLiteral("WWWWWWWWWWWWWWWWWW"),
                             QStringLiteral("€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€"), true, 1.4),
            TicketLine::pair(longWords, QStringLiteral("¡Gracias! ¿Pagado?"), true),
            TicketLine::single(QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"),
                               TicketAlign::left, true),
        };
        const TicketRenderer renderer = TicketRenderer::forPaper(paperMm);
        const RenderedTicket ticket = renderer.render(lines);
        const QImage image = imageOf(ticket);
        const int margin = static_cast<int>(renderer.margin());

        QVERIFY(allWhite(image, QRect(0, 0, margin, image.height())));
        QVERIFY(allWhite(image, QRect(image.width() - margin, 0, margin, image.height())));
        // The bottom 24 px are the bottom margin and hold no ink.
        QVERIFY(allWhite(image, QRect(0, image.height() - 24, image.width(), 24)));
        // The lines reach the printable edges, so the margins were tested against real ink.
        const QRect ink = darkBox(image, image.rect());
        QVERIFY(ink.left() <= margin + 2);
        QVERIFY(ink.right() >= image.width() - margin - 3);
        // Every fourth byte from index 3 is alpha; all must be 255, so the whole image is opaque.
        for (std::size_t alpha = 3; alpha < ticket.rgba.size(); alpha += 4)
            QCOMPARE(ticket.rgba[alpha], std::uint8_t(255));
    }

    void contentBeyondTheHeightLimitIsCutOff() {
        const QList<TicketLine> rules(2000, TicketLine::ruleLine()); // 36000 px of rules
        const RenderedTicket ticket = TicketRenderer::forPaper(80).render(rules);
        // The height stops at 32768 px however many lines follow.
        QCOMPARE(ticket.height, 32768);
        QCOMPARE(ticket.rgba.size(), std::size_t(576) * 32768 * 4);
        const QImage image = imageOf(ticket);
        // The last rule whose band fits starts at 1819 x 18; the next one is cut off entirely.
        QCOMPARE(image.pixel(8, 1819 * 18 + 9), qRgba(0, 0, 0, 255));
        // Rule 1819 starts at row 32742 with its band on rows 32750 and 32751; rule 1820 would
        // start at 32760 with its band at 32768, past the last row, so all from 32752 down stays
        // white.
        QVERIFY(allWhite(image, QRect(0, 1819 * 18 + 10, 576, 32768 - (1819 * 18 + 10))));
    }

    void imageThatCannotBeMadeFailsInTheCurrentLanguage() {
        Language::apply(QStringLiteral("es"));
        // Far too wide for any image: the platform refuses to allocate it.
        const TicketRenderer renderer(600'000'000, 24, kMonospace, 8);
        // Only DeskError is caught; any other exception escapes and fails the test, as does a
        // render that returns normally.
        try {
            renderer.render({});
            QFAIL("render succeeded");
        } catch (const brevalo::DeskError& error) {
            // The message is in the language applied above, Spanish here.
            QCOMPARE(error.message(),
                     QStringLiteral("No se puede generar la imagen del tique"));
        }
    }
};

// QTEST_MAIN rather than the GUI-less variant, since fonts are measured and text is drawn here.
QTEST_MAIN(TestTicketRenderer)
#include "tst_ticket_renderer.moc"
