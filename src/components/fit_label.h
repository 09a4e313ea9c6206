#pragma once

#include <QLabel>

namespace brevalo {

// A one-line label that shrinks its text as a whole, never wrapping or cutting it, when the text is
// wider than the label: a reference, a button label or a badge stays readable in a narrow column.
class FitLabel : public QLabel {
    Q_OBJECT

public:
    explicit FitLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // The factor the text is drawn at: 1 when it fits, less when it is shrunk.
    qreal scale() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace brevalo
