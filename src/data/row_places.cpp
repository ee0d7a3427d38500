#include "data/row_places.h"

void RowPlaces::push_back(Place place) {
    if (allWhole_) {
        all_.push_back(place);
        ++size_;
        return;
    }
    const std::size_t row = size_;
    if (isAnchor(row)) anchors_.push_back(place);
    steps_.push_back(1);  // not Whole: nothing kept whole for the row yet
    if (!isAnchor(row)) writeStep(row, place, (*this)[row - 1]);
    ++size_;
}

RowPlaces::Place RowPlaces::find(std::size_t row) const {
    if (row == lastRow_) return lastPlace_;
    std::size_t from = row >> AnchorShift << AnchorShift;
    Place place = anchors_[row >> AnchorShift];
    if (lastRow_ < row && lastRow_ > from) {
        from = lastRow_;
        place = lastPlace_;
    }
    for (std::size_t r = from + 1; r <= row; ++r)
        place =
            steps_[r] != Whole ? place + steps_[r] : wholeSteps_.find(static_cast<std::uint32_t>(r))->second;
    lastRow_ = row;
    lastPlace_ = place;
    return place;
}

void RowPlaces::set(std::size_t row, Place place) {
    if (allWhole_) {
        all_[row] = place;
        return;
    }
    const bool hasNext = row + 1 < size_ && !isAnchor(row + 1);
    const Place next = hasNext ? (*this)[row + 1] : 0;
    if (isAnchor(row))
        anchors_[row >> AnchorShift] = place;
    else
        writeStep(row, place, (*this)[row - 1]);
    if (hasNext) writeStep(row + 1, next, place);
    lastRow_ = SIZE_MAX;
    // A whole step costs some forty bytes in the map, four in a place each.
    if (wholeSteps_.size() > size_ / 8) keepAllWhole();
}

void RowPlaces::writeStep(std::size_t row, Place place, Place before) {
    const auto key = static_cast<std::uint32_t>(row);
    if (place > before && place - before < 256) {
        if (steps_[row] == Whole) wholeSteps_.erase(key);  // a new row has none to erase
        steps_[row] = static_cast<std::uint8_t>(place - before);
    } else {
        steps_[row] = Whole;
        wholeSteps_[key] = place;
    }
}

void RowPlaces::keepAllWhole() {
    std::vector<Place> all(size_);
    for (std::size_t row = 0; row < size_; ++row) all[row] = (*this)[row];
    all_ = std::move(all);
    allWhole_ = true;
    anchors_ = {};
    steps_ = {};
    wholeSteps_ = {};
}

void RowOrder::assign(const std::vector<std::uint32_t>& rows) {
    std::vector<unsigned char> bytes;
    bytes.reserve(rows.size() + rows.size() / 4);
    std::uint32_t before = 0;
    for (const std::uint32_t row : rows) {
        const auto difference = static_cast<std::int64_t>(row) - static_cast<std::int64_t>(before);
        auto zigzag =
            (static_cast<std::uint64_t>(difference) << 1) ^ static_cast<std::uint64_t>(difference >> 63);
        while (zigzag >= 0x80) {
            bytes.push_back(static_cast<unsigned char>(zigzag | 0x80));
            zigzag >>= 7;
        }
        bytes.push_back(static_cast<unsigned char>(zigzag));
        before = row;
    }
    bytes.shrink_to_fit();
    bytes_ = std::move(bytes);
}
