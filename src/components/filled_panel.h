#pragma once

#include <QRgb>
#include <QWidget>

namespace brevalo {

// A widget that paints its whole area in one colour under its children, whatever the style sheet
// and the translucent widgets around it do.
class FilledPanel : public QWidget {
public:
    explicit FilledPanel(QRgb color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRgb m_color;
};

} // namespace brevalo
