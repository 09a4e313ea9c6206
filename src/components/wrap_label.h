#pragma once

#include "components/width_memo.h"

#include <QLabel>

class QTextLayout;

namespace brevalo {

// Plain text wrapped at word boundaries, and inside a word only when the word alone is wider than
// the label: a long e-mail address or name wraps instead of being cut off at the column's edge.
// An optional mark (a symbol and a space, such as "📅 ") stands before the text as if it were part of
// it, but is drawn from a cached picture and never laid out with the text (see SymbolMark).
class WrapLabel : public QLabel {
    Q_OBJECT

public:
    explicit WrapLabel(QWidget* parent = nullptr);
    explicit WrapLabel(const QString& text, QWidget* parent = nullptr);

    void setMark(const QString& mark);
    QString mark() const { return m_mark; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the text out in lines of the given width, after the mark; returns the height they take
    // and, through markOrigin, where the mark's baseline starts.
    qreal layOut(QTextLayout& layout, qreal width, QPointF* markOrigin = nullptr) const;
    int horizontalMargins() const;
    int verticalMargins() const;
    // Forgets the measures when what they were taken from has changed since.
    void checkMeasures() const;

    QString m_mark;

    // A layout pass asks each label's height for the same few widths many times over; laying the
    // text out again each time made the measures most of a busy dashboard's layout time.
    // QLabel::setText is not virtual, so the measures note what they were taken from instead of
    // being told of each change.
    struct MeasuredFrom {
        QString text;
        QString mark;
        QFont font;
        Qt::Alignment alignment;
        QMargins contentsMargins;
        int margin = 0;
        bool operator==(const MeasuredFrom&) const = default;
    };
    mutable MeasuredFrom m_measuredFrom;
    mutable WidthMemo<int, 4> m_heights;
    mutable QSize m_sizeHint;
};

} // namespace brevalo
