#pragma once

#include <array>
#include <QVBoxLayout>

namespace brevalo {

// A vertical layout that remembers its heights for the last few widths it was asked about. Qt's box
// layouts remember one width only, and a scrolling list asks its content about two (with and
// without the scroll bar): each answer would lay out the whole content again.
class HeightMemoLayout : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;

    int heightForWidth(int width) const override;
    int minimumHeightForWidth(int width) const override;
    void invalidate() override;

private:
    struct Heights {
        int width = -1;
        int height = 0;
        int minimum = 0;
    };

    const Heights& heightsFor(int width) const;

    mutable std::array<Heights, 3> m_heights;
    mutable int m_next = 0;
    mutable bool m_measuring = false;
};

} // namespace brevalo
