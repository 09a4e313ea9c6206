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
    m_heights.fill({});
    QVBoxLayout::invalidate();
}

const HeightMemoLayout::Heights& HeightMemoLayout::heightsFor(int width) const {
    for (const Heights& known : m_heights)
        if (known.width == width)
            return known;
    m_measuring = true;
    Heights measured{width, QVBoxLayout::heightForWidth(width), QVBoxLayout::minimumHeightForWidth(width)};
    m_measuring = false;
    Heights& slot = m_heights[m_next];
    m_next = (m_next + 1) % static_cast<int>(m_heights.size());
    slot = measured;
    return slot;
}

} // namespace brevalo
