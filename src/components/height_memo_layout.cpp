/*
 * Keeps QVBoxLayout's height-for-width answers in a small memo keyed by width, and invalidate
 * clears it. heightsFor measures both heights together once per width. m_measuring sends
 * heightForWidth calls that arrive during that measuring straight to the base class, so they never
 * read the memo half-filled.
 */
#include "components/height_memo_layout.h"

namespace brevalo {

int HeightMemoLayout::heightForWidth(int width) const {
    // The base class's minimum asks for the height too, while it is being measured.
    if (m_measuring)
        return QVBoxLayout::heightForWidth(width);
    return heightsFor(width).height;
}

int HeightMemoLayout::minimumHeightForWidth(int width) const {
    return heightsFor(width).minimum;
}

void HeightMemoLayout::invalidate() {
    m_heights.forget();
    QVBoxLayout::invalidate();
}

HeightMemoLayout::Heights HeightMemoLayout::heightsFor(int width) const {
    if (const std::optional<Heights> known = m_heights.find(width))
        return *known;
    m_measuring = true;
    const Heights measured{QVBoxLayout::heightForWidth(width), QVBoxLayout::minimumHeightForWidth(width)};
    m_measuring = false;
    return m_heights.remember(width, measured);
}

} // namespace brevalo
