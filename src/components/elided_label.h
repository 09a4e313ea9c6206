#pragma once

#include <QLabel>

namespace brevalo {

// A one-line plain-text label cut with an ellipsis at its width, never widening its column: a long
// shop name must not make the window wider than the screen it stands on. The whole text shows as a
// tooltip when cut.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_full; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString m_full;
};

} // namespace brevalo
