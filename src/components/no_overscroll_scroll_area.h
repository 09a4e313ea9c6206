#pragma once

#include <QScrollArea>

namespace brevalo {

// The program's scrolling area: vertical scrolling by wheel, scroll bar or a finger's flick, and no
// stretch, bounce or glow past either end. The content follows the area's width.
class NoOverscrollScrollArea : public QScrollArea {
    Q_OBJECT

public:
    // Takes ownership of the content.
    explicit NoOverscrollScrollArea(QWidget* content = nullptr, QWidget* parent = nullptr);
};

} // namespace brevalo
