#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace brevalo {

// What was measured for the last few widths asked about, the oldest forgotten first. Layouts ask
// about more than one width in turn (a scrolling list with and without its scroll bar), where a
// memory of one width would measure everything again at each question.
template <typename Measure, std::size_t Widths> class WidthMemo {
public:
    std::optional<Measure> find(int width) const {
        for (const Entry& entry : m_entries)
            if (entry.width == width)
                return entry.measure;
        return std::nullopt;
    }

    Measure remember(int width, Measure measure) {
        m_entries[m_next] = {width, measure};
        m_next = (m_next + 1) % Widths;
        return measure;
    }

    void forget() { m_entries.fill({}); }

private:
    struct Entry {
        int width = -1;
        Measure measure{};
    };

    std::array<Entry, Widths> m_entries{};
    std::size_t m_next = 0;
};

} // namespace brevalo
