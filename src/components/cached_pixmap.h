#pragma once

#include <functional>
#include <QPixmap>

class QPainter;

namespace brevalo {

// A picture drawn once, then taken from Qt's pixmap cache under its key, which names everything the
// picture depends on. `paint` draws in logical pixels, antialiased, on a transparent pixmap of
// `pixels` device pixels at `devicePixelRatio`.
QPixmap cachedPixmap(const QString& key, QSize pixels, qreal devicePixelRatio,
                     const std::function<void(QPainter&)>& paint);

} // namespace brevalo
