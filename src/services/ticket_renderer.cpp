#include "services/ticket_renderer.h"

#include "l10n/desk_error.h"
#include "l10n/language.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <QFont>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <stdexcept>

namespace brevalo {
namespace {

// 72 dots per inch, in the dots per metre that QImage stores; QImage reports it back rounded to
// a whole dpi, so the layouts see exactly 72.
constexpr int kDotsPerMetre72 = 2835;

// Sums of real heights carry binary rounding error: ten blank lines of 28.8 px add up to
// 288.00000000000006, which would round up to one pixel too many.
constexpr double kRoundingTolerance = 1e-6;

QImage metricsDevice() {
    QImage device(1, 1, QImage::Format_RGBX8888);
    device.setDotsPerMeterX(kDotsPerMetre72);
    device.setDotsPerMeterY(kDotsPerMetre72);
    return device;
}

// QTextLayout treats only the Unicode line separator as a forced break; a "\n" would be drawn as
// an unknown glyph.
QString withLineSeparators(QString text) {
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

double alignmentShare(TicketAlign alignment) {
    switch (alignment) {
    case TicketAlign::left:
        return 0.0;
    case TicketAlign::center:
        return 0.5;
    case TicketAlign::right:
        return 1.0;
    }
    return 0.0;
}

// RGB32 holds each pixel as the native word 0xffRRGGBB; the ticket wants the bytes R, G, B, A.
constexpr std::uint32_t rgbaWord(std::uint32_t rgb32) {
    if constexpr (std::endian::native == std::endian::little)
        return ((rgb32 >> 16) & 0xFFu) | (rgb32 & 0xFF00u) | ((rgb32 & 0xFFu) << 16) | 0xFF000000u;
    else
        return (rgb32 << 8) | 0xFFu;
}

void toRgbaBytes(std::vector<std::uint8_t>& pixels) {
    // Fixed-size chunks let the compiler vectorise the reordering at -O2; a tall ticket is
    // several megabytes.
    constexpr std::size_t kChunkBytes = 64;
    std::array<std::uint32_t, kChunkBytes / 4> words;
    std::size_t i = 0;
    for (; i + kChunkBytes <= pixels.size(); i += kChunkBytes) {
        std::memcpy(words.data(), &pixels[i], kChunkBytes);
        for (std::uint32_t& word : words)
            word = rgbaWord(word);
        std::memcpy(&pixels[i], words.data(), kChunkBytes);
    }
    for (; i + 4 <= pixels.size(); i += 4) {
        std::uint32_t word;
        std::memcpy(&word, &pixels[i], 4);
        word = rgbaWord(word);
        std::memcpy(&pixels[i], &word, 4);
    }
}

DeskError imageImpossible() {
    return DeskError(Language::texts().imageTicketImpossible());
}

} // namespace

TicketRenderer::TicketRenderer(int widthDots, double fontSize, QString fontFamily, double margin)
    : m_widthDots(widthDots)
    , m_fontSize(fontSize)
    , m_fontFamily(std::move(fontFamily))
    , m_margin(margin)
    , m_metricsDevice(metricsDevice()) {}

TicketRenderer TicketRenderer::forPaper(int paperMm) {
    const int widthDots = paperMm == 58 ? 384 : 576;
    const bool wide = widthDots > 499;
    return TicketRenderer(widthDots, wide ? 24 : 20, QStringLiteral("monospace"), wide ? 8 : 4);
}

TicketRenderer::LaidOutText TicketRenderer::layOutText(const QString& text, const TicketLine& line,
                                                     TicketAlign alignment,
                                                     std::optional<double> maxWidth) const {
    const double pixelSize = m_fontSize * line.scale();
    const double lineHeight = pixelSize * kLineHeight;
    const double wrapWidth = maxWidth.value_or(printableWidth());

    QFont font(m_fontFamily);
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(pixelSize); // a pixel size on the 72 dpi device
    font.setWeight(line.bold() ? QFont::Bold : QFont::Normal);
    // Grey anti-aliasing only: colour fringes would survive the one-bit threshold as speckles.
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    // Unhinted advances keep glyph widths at the font's design size, so where a text wraps does
    // not depend on the hinting settings of the machine.
    font.setHintingPreference(QFont::PreferNoHinting);

    LaidOutText laidOut;
    laidOut.layout = std::make_unique<QTextLayout>(withLineSeparators(text), font, &m_metricsDevice);
    QTextLayout& layout = *laidOut.layout;
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);

    layout.beginLayout();
    for (QTextLine textLine = layout.createLine(); textLine.isValid(); textLine = layout.createLine()) {
        textLine.setLineWidth(wrapWidth);
        laidOut.width = std::max(laidOut.width, textLine.naturalTextWidth());
        ++laidOut.lineCount;
    }
    layout.endLayout();
    // An empty text still takes one line, like a blank line of the same size.
    laidOut.lineCount = std::max(laidOut.lineCount, 1);
    laidOut.width = std::min(laidOut.width, wrapWidth);
    if (maxWidth)
        laidOut.width = *maxWidth;
    laidOut.height = laidOut.lineCount * lineHeight;

    // Each line sits in a box of exactly the line height, the glyphs centred vertically in it,
    // and is aligned inside the layout's width.
    const double share = alignmentShare(alignment);
    for (int i = 0; i < layout.lineCount(); ++i) {
        QTextLine textLine = layout.lineAt(i);
        const double x = (laidOut.width - textLine.naturalTextWidth()) * share;
        const double y = i * lineHeight + (lineHeight - textLine.height()) / 2;
        textLine.setPosition(QPointF(std::max(x, 0.0), y));
    }
    return laidOut;
}

TicketRenderer::Block TicketRenderer::layOutLine(const TicketLine& line) const {
    const double width = printableWidth();
    Block block;

    if (line.rule()) {
        block.height = kRuleHeight;
        block.rule = true;
        return block;
    }

    if (!line.rightText()) {
        if (line.text().isEmpty()) {
            block.height = m_fontSize * line.scale() * kLineHeight;
            return block;
        }
        LaidOutText single = layOutText(line.text(), line, line.align(), width);
        block.height = single.height;
        block.texts.push_back({std::move(single.layout), QPointF(m_margin, 0)});
        return block;
    }

    LaidOutText right = layOutText(*line.rightText(), line, TicketAlign::right, std::nullopt);
    LaidOutText left = layOutText(line.text(), line, TicketAlign::left, std::nullopt);
    const double needed = left.width + kPairGap + right.width;
    const double rightX = m_margin + width - right.width;
    // A wrapped label is stacked even when the value would fit beside its last line: the value
    // must read as belonging to the whole label.
    if (needed > width || left.lineCount > 1) {
        block.height = left.height + right.height;
        block.texts.push_back({std::move(left.layout), QPointF(m_margin, 0)});
        block.texts.push_back({std::move(right.layout), QPointF(rightX, block.height - right.height)});
    } else {
        block.height = std::max(left.height, right.height);
        block.texts.push_back({std::move(left.layout), QPointF(m_margin, 0)});
        block.texts.push_back({std::move(right.layout), QPointF(rightX, 0)});
    }
    return block;
}

void TicketRenderer::drawBlock(QPainter& painter, Block& block, double top) const {
    if (block.rule)
        painter.fillRect(QRectF(m_margin, top + kRuleTop, printableWidth(), kRuleThickness), Qt::black);
    for (const PlacedText& placed : block.texts)
        placed.layout->draw(&painter, QPointF(placed.offset.x(), top + placed.offset.y()));
    // Layouts hold shaped glyphs; a long ticket should not keep them all alive until the end.
    block.texts.clear();
}

RenderedTicket TicketRenderer::render(const QList<TicketLine>& lines) const {
    std::vector<Block> blocks;
    blocks.reserve(static_cast<std::size_t>(lines.size()));
    double contentHeight = 0;
    for (const TicketLine& line : lines) {
        blocks.push_back(layOutLine(line));
        contentHeight += blocks.back().height;
    }

    const double rounded = std::ceil(contentHeight - kRoundingTolerance);
    const int height = static_cast<int>(std::clamp(rounded + kBottomMargin, 1.0, double(kMaxHeight)));

    // Drawn straight into the ticket's own bytes, starting at 255, which is opaque white in both
    // layouts. Qt paints RGB32 several times faster than RGBA8888; one pass reorders the bytes.
    RenderedTicket ticket;
    ticket.width = m_widthDots;
    ticket.height = height;
    if (m_widthDots <= 0 || m_widthDots > std::numeric_limits<int>::max() / 4)
        throw imageImpossible();
    try {
        ticket.rgba.assign(static_cast<std::size_t>(m_widthDots) * 4 * static_cast<std::size_t>(height), 255);
    } catch (const std::bad_alloc&) {
        throw imageImpossible();
    } catch (const std::length_error&) {
        throw imageImpossible();
    }
    QImage image(ticket.rgba.data(), m_widthDots, height, m_widthDots * 4, QImage::Format_RGB32);
    if (image.isNull())
        throw imageImpossible();
    image.setDotsPerMeterX(kDotsPerMetre72);
    image.setDotsPerMeterY(kDotsPerMetre72);

    QPainter painter(&image);
    painter.setPen(Qt::black);
    double top = 0;
    for (Block& block : blocks) {
        if (top >= height)
            break; // below the clamp: cut off
        drawBlock(painter, block, top);
        top += block.height;
    }
    painter.end();
    toRgbaBytes(ticket.rgba);

    return ticket;
}

} // namespace brevalo
