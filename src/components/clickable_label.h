#pragma once

#include "components/wrap_label.h"

namespace brevalo {

// A label that answers a click or tap, like a link, and keeps the press from the widgets under it.
class ClickableLabel : public WrapLabel {
    Q_OBJECT

public:
    explicit ClickableLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

} // namespace brevalo
