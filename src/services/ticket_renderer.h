#pragma once

#include "services/printing/rendered_ticket.h"
#include "services/ticket_line.h"

#include <memory>
#include <optional>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <vector>

class QPainter;
class QTextLayout;

namespace brevalo {

// Draws ticket lines, black on white, into an image exactly as wide as the printer's printable
// dots. Tickets are always printed as pictures so that accents and "€" need no printer code page.
// Needs a QGuiApplication (fonts), but no display: the offscreen platform is enough.
class TicketRenderer {
public:
    TicketRenderer(int widthDots, double fontSize, QString fontFamily, double margin);

    // The settings a printer with paper of this width (in millimetres) is driven with:
    // 384 dots for 58 mm paper, 576 dots for any other width.
    static TicketRenderer forPaper(int paperMm);

    // Largest image height, in dots; anything further down is cut off.
    static constexpr int kMaxHeight = 32768;
    // Blank paper left below the last line.
    static constexpr int kBottomMargin = 24;
    // Height of a rule line, and where its black band lies inside it.
    static constexpr double kRuleHeight = 18;
    static constexpr double kRuleTop = 8;
    static constexpr double kRuleThickness = 2;
    // Smallest gap between the label and the value of a pair drawn side by side.
    static constexpr double kPairGap = 16;
    // Line height as a multiple of the font size.
    static constexpr double kLineHeight = 1.2;

    int widthDots() const { return m_widthDots; }
    double fontSize() const { return m_fontSize; }
    const QString& fontFamily() const { return m_fontFamily; }
    double margin() const { return m_margin; }
    double printableWidth() const { return m_widthDots - 2 * m_margin; }

    // Throws DeskError (message in the current language) when the image cannot be made.
    RenderedTicket render(const QList<TicketLine>& lines) const;

private:
    // A text laid out in the ticket style; its lines are already placed and aligned.
    struct LaidOutText {
        std::unique_ptr<QTextLayout> layout;
        double width = 0; // of the content, or the whole box when a width was imposed
        double height = 0;
        int lineCount = 0;
    };

    // A laid-out text and where it goes, relative to the left edge and the top of its block.
    struct PlacedText {
        std::unique_ptr<QTextLayout> layout;
        QPointF offset;
    };

    // The laid-out form of one ticket line.
    struct Block {
        double height = 0;
        bool rule = false;
        std::vector<PlacedText> texts;
    };

    Block layOutLine(const TicketLine& line) const;
    LaidOutText layOutText(const QString& text, const TicketLine& line, TicketAlign alignment,
                         std::optional<double> maxWidth) const;
    void drawBlock(QPainter& painter, Block& block, double top) const;

    int m_widthDots;
    double m_fontSize;
    QString m_fontFamily;
    double m_margin;
    // Texts are laid out against a 72 dpi device so that a point size is a pixel size: QFont only
    // takes whole pixel sizes, and the scaled sizes (33.6 px, 38.4 px) are not whole.
    QImage m_metricsDevice;
};

} // namespace brevalo
