/*
 * Gives story rows their write access while the rows of one read go on sharing a sheet. Own is the
 * gate: the non-const Get, insert_or_assign and erase go through it, so a row moves to a private
 * copy of its cells before it changes, and rows on the old sheet keep their values. Const reads
 * search the names through IndexOf and copy nothing.
 */
#include "story/StoryValue.h"

#include <stdexcept>

namespace kap {

StoryRow::StoryRow(std::initializer_list<std::pair<std::string, StoryValue>> cells) {
    for (const auto& [column, value] : cells) {
        insert_or_assign(column, value);
    }
}

StoryRow::Sheet& StoryRow::Own() {
    // In place only when the sheet holds exactly this row's cells. A 3-column row in a sheet of 6
    // values (two rows) fails the size test even as its last user, and is copied.
    const bool alone = sheet_ && sheet_.use_count() == 1 && offset_ == 0 &&
                       sheet_->values.size() == size_ && sheet_->columns.size() == size_;
    if (!alone) {
        auto own = std::make_shared<Sheet>();
        own->columns.reserve(size_ + 1);
        own->values.reserve(size_ + 1);
        // Name and Value read through sheet_ and offset_, so both are replaced only after this
        // loop.
        for (std::size_t k = 0; k < size_; ++k) {
            own->columns.push_back(Name(k));
            own->values.push_back(Value(k));
        }
        sheet_ = std::move(own);
        offset_ = 0;
    }
    // Every sheet is made non-const, and this row is now its only user.
    return const_cast<Sheet&>(*sheet_);
}

StoryValue* StoryRow::Get(std::string_view column) {
    const std::size_t index = IndexOf(column);
    // The index still holds after Own, which keeps the column order. A column not found leaves the
    // sheet shared.
    return index < size_ ? &Own().values[index] : nullptr;
}

const StoryValue& StoryRow::at(std::string_view column) const {
    if (const StoryValue* value = Get(column)) {
        return *value;
    }
    throw std::out_of_range("story row has no column " + std::string(column));
}

StoryValue& StoryRow::at(std::string_view column) {
    if (StoryValue* value = Get(column)) {
        return *value;
    }
    throw std::out_of_range("story row has no column " + std::string(column));
}

StoryValue& StoryRow::operator[](std::string_view column) {
    if (StoryValue* value = Get(column)) {
        return *value;
    }
    insert_or_assign(column, StoryValue());
    return Own().values.back();
}

bool StoryRow::insert_or_assign(std::string_view column, StoryValue value) {
    if (StoryValue* existing = Get(column)) {
        *existing = std::move(value);
        return false;
    }
    Sheet& sheet = Own();
    sheet.columns.emplace_back(column);
    sheet.values.push_back(std::move(value));
    // size_ must follow both lists, or Own would no longer recognise the sheet as this row's
    // alone.
    ++size_;
    return true;
}

std::size_t StoryRow::erase(std::string_view column) {
    const std::size_t index = IndexOf(column);
    if (index == size_) {
        return 0;
    }
    Sheet& sheet = Own();
    sheet.columns.erase(sheet.columns.begin() + static_cast<std::ptrdiff_t>(index));
    sheet.values.erase(sheet.values.begin() + static_cast<std::ptrdiff_t>(index));
    --size_;
    return 1;
}

void StoryRow::clear() {
    sheet_.reset();
    offset_ = 0;
    size_ = 0;
}

bool operator==(const StoryRow& a, const StoryRow& b) {
    if (a.size_ != b.size_) {
        return false;
    }
    for (std::size_t k = 0; k < a.size_; ++k) {
        const StoryValue* other = b.Get(a.Name(k));
        if (other == nullptr || !(*other == a.Value(k))) {
            return false;
        }
    }
    return true;
}

} // namespace kap
