/*
 * Computes a scale from image width to device width, derives how many image rows fill one device
 * page, then walks the image in steps of that many rows. Each band keeps its first row, its row
 * count and its scaled height.
 */
#include "services/printing/windows/page_bands.h"

#include <algorithm>
#include <cmath>

namespace brevalo {

std::vector<PageBand> pageBands(int imageWidth, int imageHeight, int deviceWidth, int deviceHeight) {
    // A zero image width, or a device width of zero or less, leaves the scale at or below 0, so
    // the whole image goes on one page.
    const double scale = imageWidth > 0 ? static_cast<double>(deviceWidth) / imageWidth : 0.0;
    int rowsPerPage = imageHeight;
    if (std::isfinite(scale) && scale > 0.0)
        rowsPerPage = static_cast<int>(std::min<double>(std::floor(deviceHeight / scale), imageHeight));
    rowsPerPage = std::max(rowsPerPage, 1);

    std::vector<PageBand> bands;
    for (int first = 0; first < imageHeight; first += rowsPerPage) {
        const int rows = std::min(rowsPerPage, imageHeight - first);
        // With no usable scale, a band is drawn as many pixels high as it has rows.
        const double height = scale > 0.0 ? rows * scale : rows;
        bands.push_back({first, rows, static_cast<int>(std::lround(height))});
    }
    return bands;
}

} // namespace brevalo
