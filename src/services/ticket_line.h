#pragma once

#include <optional>
#include <QString>
#include <utility>

namespace brevalo {

// Horizontal placement of a single-text line inside the printable width.
enum class TicketAlign { left, center, right };

// One line of a ticket, independent of any printer: a text, a label/value pair (when rightText
// is present) or a horizontal rule. Wrapping and pair placement are left to the renderer.
class TicketLine {
public:
    explicit TicketLine(QString text, std::optional<QString> rightText = std::nullopt,
                        TicketAlign align = TicketAlign::left, bool bold = false, double scale = 1.0,
                        bool rule = false)
        : m_text(std::move(text))
        , m_rightText(std::move(rightText))
        , m_align(align)
        , m_bold(bold)
        , m_scale(scale)
        , m_rule(rule) {}

    // A single text; an empty text makes a blank line of the line's height.
    static TicketLine single(QString text, TicketAlign align = TicketAlign::left, bool bold = false,
                             double scale = 1.0) {
        return TicketLine(std::move(text), std::nullopt, align, bold, scale);
    }

    // A label on the left and a value flush right.
    static TicketLine pair(QString label, QString value, bool bold = false, double scale = 1.0) {
        return TicketLine(std::move(label), std::move(value), TicketAlign::left, bold, scale);
    }

    // The one full-width rule every ticket shares.
    static const TicketLine& ruleLine() {
        static const TicketLine instance(QString(), std::nullopt, TicketAlign::left, false, 1.0, true);
        return instance;
    }

    const QString& text() const { return m_text; }
    const std::optional<QString>& rightText() const { return m_rightText; }
    TicketAlign align() const { return m_align; }
    bool bold() const { return m_bold; }
    double scale() const { return m_scale; }
    bool rule() const { return m_rule; }

    bool operator==(const TicketLine&) const = default;

private:
    QString m_text;
    std::optional<QString> m_rightText;
    TicketAlign m_align;
    bool m_bold;
    double m_scale;
    bool m_rule;
};

} // namespace brevalo
