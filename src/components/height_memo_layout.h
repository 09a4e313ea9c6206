#pragma once

#include "components/width_memo.h"

#include <QVBoxLayout>

namespace brevalo {

// A vertical layout that remembers its heights for the last few widths it was asked about: Qt's box
// layouts remember one width only.
class HeightMemoLayout : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;

    int heightForWidth(int width) const override;
    int minimumHeightForWidth(int width) const override;
    void invalidate() override;

private:
    struct Heights {
        int height = 0;
        int minimum = 0;
    };

    Heights heightsFor(int width) const;

    mutable WidthMemo<Heights, 3> m_heights;
    mutable bool m_measuring = false;
};

} // namespace brevalo
