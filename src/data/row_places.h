#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// The places of a table's rows by row number (from 0), in little more than a byte a row. Rows
// are appended in number order, so a row mostly starts where the one before it ends: a row's
// step from the place before it takes a byte, every 64th place is kept whole, and a step a byte
// cannot hold (the first row of a new block, a row that moved) is kept whole beside them. When
// so many rows have moved that those cost more than whole places, every place is kept whole.
class RowPlaces {
public:
    using Place = std::uint32_t;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void push_back(Place place);
    Place operator[](std::size_t row) const {
        if (allWhole_) return all_[row];
        if (row == lastRow_ + 1 && steps_[row] != Whole && !isAnchor(row)) {  // the next row, mostly
            lastRow_ = row;
            return lastPlace_ += steps_[row];
        }
        return find(row);
    }
    void set(std::size_t row, Place place);

private:
    static constexpr int AnchorShift = 6;
    static constexpr std::uint8_t Whole = 0;  // the step is kept whole, in wholeSteps_

    bool isAnchor(std::size_t row) const { return (row & ((std::size_t{1} << AnchorShift) - 1)) == 0; }
    Place find(std::size_t row) const;
    void writeStep(std::size_t row, Place place, Place before);
    void keepAllWhole();

    std::size_t size_ = 0;
    std::vector<Place> anchors_;       // the place of every 64th row
    std::vector<std::uint8_t> steps_;  // each row's step from the row before, or Whole
    std::unordered_map<std::uint32_t, Place> wholeSteps_;
    std::vector<Place> all_;  // every place, once too many rows have moved
    bool allWhole_ = false;
    // The row last found: rows are mostly read in order.
    mutable std::size_t lastRow_ = SIZE_MAX;
    mutable Place lastPlace_ = 0;
};

// Row numbers in an order of their own (a table sorted), in a byte or so each when most follow
// near the one before: each as its difference from the one before, in variable-length bytes.
class RowOrder {
public:
    void assign(const std::vector<std::uint32_t>& rows);
    bool empty() const { return bytes_.empty(); }

    template <class Visit>
    void forEach(Visit&& visit) const {
        std::uint32_t row = 0;
        for (const unsigned char* p = bytes_.data(); p < bytes_.data() + bytes_.size();) {
            std::uint64_t zigzag = 0;
            for (int shift = 0;; shift += 7) {
                zigzag |= static_cast<std::uint64_t>(*p & 0x7F) << shift;
                if (!(*p++ & 0x80)) break;
            }
            row += static_cast<std::uint32_t>((zigzag >> 1) ^ -(zigzag & 1));
            visit(row);
        }
    }

private:
    std::vector<unsigned char> bytes_;
};
