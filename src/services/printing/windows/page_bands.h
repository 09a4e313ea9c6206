#pragma once

// Kept free of Qt and of Windows headers: built into the desk and into the mingw-w64 Windows layer.

#include <vector>

namespace brevalo {

// One page of a ticket drawn through a printer driver: which image rows it carries and how high,
// in device pixels, they are drawn.
struct PageBand {
    int firstRow = 0;
    int rows = 0;
    int destinationHeight = 0;

    friend bool operator==(const PageBand&, const PageBand&) = default;
};

// Cuts an image into pages of a device whose printable area is `deviceWidth` × `deviceHeight`
// pixels: the image is scaled to fill the printable width, keeps its proportions, and each page
// takes as many whole rows as fit its height, at least one so that a tiny page still makes progress.
// A device that reports no usable width gets the whole image on one page.
std::vector<PageBand> pageBands(int imageWidth, int imageHeight, int deviceWidth, int deviceHeight);

} // namespace brevalo
