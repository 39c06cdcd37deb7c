#pragma once
// A story row: one line of a story script, column name to cell value.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kap {

class CSVReader;

using StoryValue = std::variant<std::int32_t, float, std::string>;

// Reads like a map from column name to value: find, at, contains, count, operator[],
// insert_or_assign, erase, and iteration over (name, value) pairs in column order.
//
// Underneath, the rows of one read share sheets: a sheet holds the script's column names and the
// values of many rows end to end, and a row is its place in a sheet. A read builds tens of
// thousands of cells, and a hash map (or a list per row) would pay an allocation, a copied name and
// bucket arithmetic for each, while a script has only a few dozen columns to search by name.
// Changing a row (any non-const access, the non-const at and Get included) first gives it a sheet
// of its own, so rows never affect each other; read rows through a const reference.
class StoryRow {
public:
    using key_type = std::string;
    using mapped_type = StoryValue;
    using value_type = std::pair<const std::string&, const StoryValue&>;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = StoryRow::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = value_type;
        struct pointer {
            value_type pair;
            const value_type* operator->() const { return &pair; }
        };

        const_iterator() = default;
        reference operator*() const { return {row_->Name(index_), row_->Value(index_)}; }
        pointer operator->() const { return pointer{**this}; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++index_;
            return old;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.row_ == b.row_ && a.index_ == b.index_;
        }

    private:
        friend class StoryRow;
        const_iterator(const StoryRow* row, std::size_t index) : row_(row), index_(index) {}

        const StoryRow* row_ = nullptr;
        std::size_t index_ = 0;
    };
    using iterator = const_iterator;

    StoryRow() = default;
    // A later cell for the same column wins, as in a script header.
    StoryRow(std::initializer_list<std::pair<std::string, StoryValue>> cells);

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    const_iterator find(std::string_view column) const { return {this, IndexOf(column)}; }
    bool contains(std::string_view column) const { return IndexOf(column) < size_; }
    std::size_t count(std::string_view column) const { return contains(column) ? 1 : 0; }

    // The value, or nullptr when the row lacks the column.
    const StoryValue* Get(std::string_view column) const {
        const std::size_t index = IndexOf(column);
        return index < size_ ? &Value(index) : nullptr;
    }
    StoryValue* Get(std::string_view column);

    // Throws std::out_of_range when the row lacks the column, like a map's at.
    const StoryValue& at(std::string_view column) const;
    StoryValue& at(std::string_view column);

    // Adds the column holding the integer 0 (a default StoryValue) when missing.
    StoryValue& operator[](std::string_view column);

    // Returns true when the column was added, false when its value was replaced.
    bool insert_or_assign(std::string_view column, StoryValue value);

    std::size_t erase(std::string_view column);
    void clear();

    // Same columns with the same values, in any order.
    friend bool operator==(const StoryRow& a, const StoryRow& b);

private:
    friend class CSVReader;

    // Made non-const always, so that a row owning its sheet alone may change it in place.
    struct Sheet {
        std::vector<std::string> columns;
        std::vector<StoryValue> values;
    };

    StoryRow(std::shared_ptr<const Sheet> sheet, std::size_t offset, std::size_t size)
        : sheet_(std::move(sheet)), offset_(offset), size_(size) {}

    const std::string& Name(std::size_t index) const { return sheet_->columns[index]; }
    const StoryValue& Value(std::size_t index) const { return sheet_->values[offset_ + index]; }
    // The index of the column among the row's cells, or size() when absent.
    std::size_t IndexOf(std::string_view column) const {
        for (std::size_t k = 0; k < size_; ++k) {
            if (sheet_->columns[k] == column) {
                return k;
            }
        }
        return size_;
    }
    // Gives the row a sheet of its own holding just its cells, and returns it.
    Sheet& Own();

    // The row's k-th cell is named sheet_->columns[k] and holds sheet_->values[offset_ + k].
    std::shared_ptr<const Sheet> sheet_;
    std::size_t offset_ = 0;
    std::size_t size_ = 0;
};

} // namespace kap
