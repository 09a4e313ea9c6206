#pragma once

#include <QLabel>

class QTextLayout;

namespace brevalo {

// Plain text wrapped at word boundaries, and inside a word only when the word alone is wider than
// the label: a long e-mail address or name wraps instead of being cut off at the column's edge.
class WrapLabel : public QLabel {
    Q_OBJECT

public:
    explicit WrapLabel(QWidget* parent = nullptr);
    explicit WrapLabel(const QString& text, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the text out in lines of the given width; returns the height they take.
    qreal layOut(QTextLayout& layout, qreal width) const;
    int horizontalMargins() const;
    int verticalMargins() const;
};

} // namespace brevalo
