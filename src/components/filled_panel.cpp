/*
 * Paints the widget's whole rectangle in the colour fixed at construction on each paint event.
 */
#include "components/filled_panel.h"

#include <QPainter>

namespace brevalo {

FilledPanel::FilledPanel(QRgb color, QWidget* parent)
    : QWidget(parent)
    , m_color(color) {}

void FilledPanel::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor(m_color));
}

} // namespace brevalo
