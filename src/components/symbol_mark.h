#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

namespace brevalo {

// A short symbol set before a text, such as "📅 ", measured and drawn once per font, colour and
// pixel ratio. Emoji come from a colour font whose glyphs are compressed pictures: laying them out
// with the text would decode them again at every measure and repaint of every label that shows them.
class SymbolMark {
public:
    struct Metrics {
        // Where the text after the mark starts (the mark's trailing space included).
        qreal advance = 0;
        // The symbol's own width, trailing space left out.
        qreal width = 0;
        qreal ascent = 0;
        qreal descent = 0;
    };

    // Room kept around the symbol in its picture, for glyphs that stand out of their advance.
    static constexpr int kPadding = 2;

    static Metrics metrics(const QString& mark, const QFont& font);
    // The symbol with its baseline kPadding + ascent below the picture's top, kPadding from its left.
    static QPixmap pixmap(const QString& mark, const QFont& font, const QColor& color,
                          qreal devicePixelRatio);
};

} // namespace brevalo
