/*
 * Draws a picture once and serves later requests for the same key from Qt's pixmap cache.
 */
#include "components/cached_pixmap.h"

#include <QPainter>
#include <QPixmapCache>

namespace brevalo {

QPixmap cachedPixmap(const QString& key, QSize pixels, qreal devicePixelRatio,
                     const std::function<void(QPainter&)>& paint) {
    QPixmap picture;
    // On a hit the stored picture is returned and paint is not called.
    if (QPixmapCache::find(key, &picture))
        return picture;
    picture = QPixmap(pixels);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    painter.end();
    QPixmapCache::insert(key, picture);
    return picture;
}

} // namespace brevalo
