#pragma once

#include <QAbstractButton>

namespace brevalo {

// An on/off switch: a rounded track with a round thumb, blue when on. Checkable; a press or the
// space key flips it.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT

public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace brevalo
