#include "story/CSVReader.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>

// KAP_CSV_SCALAR forces the portable byte-by-byte splitter, so that a test can check it on SSE2
// machines too.
#if defined(__SSE2__) && !defined(KAP_CSV_SCALAR)
#include <emmintrin.h>
#endif

namespace kap {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Next occurrence of c in [from, end), or end.
const char* FindChar(const char* from, const char* end, char c) {
    const void* hit = from < end ? std::memchr(from, c, static_cast<std::size_t>(end - from)) : nullptr;
    return hit != nullptr ? static_cast<const char*>(hit) : end;
}

// Calls onPiece for each line piece, in order, exactly as a regex split at "\r\n|\n\r|\n|\r":
// at each break character the two-character forms are tried first. The next line feed and the
// next carriage return are each looked up with memchr and kept until passed, so the text is
// scanned once per character kind.
template <typename OnPiece>
void ForEachLine(std::string_view text, OnPiece&& onPiece) {
    const char* pos = text.data();
    const char* const end = pos + text.size();
    const char* nextLf = FindChar(pos, end, '\n');
    const char* nextCr = FindChar(pos, end, '\r');
    for (;;) {
        const char* brk = std::min(nextLf, nextCr);
        if (brk == end) {
            break;
        }
        onPiece(std::string_view(pos, static_cast<std::size_t>(brk - pos)));
        // The other break character right after this one makes a two-character break.
        const char pair = *brk == '\r' ? '\n' : '\r';
        pos = brk + 1;
        if (pos < end && *pos == pair) {
            ++pos;
        }
        if (nextLf < pos) {
            nextLf = FindChar(pos, end, '\n');
        }
        if (nextCr < pos) {
            nextCr = FindChar(pos, end, '\r');
        }
    }
    onPiece(std::string_view(pos, static_cast<std::size_t>(end - pos)));
}

#if defined(__SSE2__) && !defined(KAP_CSV_SCALAR)
// Thirty-two bytes of a line, as two SSE2 registers.
struct Block {
    __m128i low;
    __m128i high;
};

// Thirty-two bytes from p; past end they read as zero, which matches none of the marks.
Block LoadBlock(const char* p, const char* end) {
    if (end - p >= 32) {
        return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16))};
    }
    alignas(16) char tail[32] = {};
    std::memcpy(tail, p, static_cast<std::size_t>(end - p));
    return {_mm_load_si128(reinterpret_cast<const __m128i*>(tail)),
            _mm_load_si128(reinterpret_cast<const __m128i*>(tail + 16))};
}

// One bit per byte of the block that equals c.
std::uint32_t ByteMask(const Block& block, char c) {
    const __m128i wanted = _mm_set1_epi8(c);
    const auto low = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block.low, wanted)));
    const auto high = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block.high, wanted)));
    return low | (high << 16);
}

// Bit k set when bits 0..k of mask hold an odd number of ones.
std::uint32_t PrefixXor(std::uint32_t mask) {
    mask ^= mask << 1;
    mask ^= mask << 2;
    mask ^= mask << 4;
    mask ^= mask << 8;
    mask ^= mask << 16;
    return mask;
}
#endif

// The cell split. A semicolon splits when the quotes after it are even in number, that is when
// the quotes before it have the same parity as all quotes of the line. With SSE2 the line goes
// thirty-two bytes at a time, the quote parity before every byte coming from a prefix xor of the
// block's quote bits. The pass assumes the usual even count of quotes and notes the true count (and
// any backslash, so that cells need not each be searched for one); a line with an odd count is
// split again with the other parity.
//
// With kStopAtBreak the line ends at the first line-break character, so that a whole text is read
// in one pass without finding its lines first; the line's end is returned.
template <bool kStopAtBreak>
const char* SplitCellsAt(const char* data, const char* end, std::vector<std::string_view>& cells,
                         bool& hasBackslash) {
    const char* start = data;
#if defined(__SSE2__) && !defined(KAP_CSV_SCALAR)
    // wanted is all-ones when the semicolons that split are those with odd quotes before them.
    auto split = [&](std::uint32_t wanted) {
        cells.clear();
        start = data;
        std::uint32_t quoteParity = 0;
        std::uint32_t backslashes = 0;
        std::uint32_t carry = 0;
        for (const char* p = data; p < end; p += 32) {
            const Block block = LoadBlock(p, end);
            std::uint32_t valid = ~0u;
            if constexpr (kStopAtBreak) {
                if (const std::uint32_t breaks = ByteMask(block, '\n') | ByteMask(block, '\r'); breaks != 0) {
                    const int at = __builtin_ctz(breaks);
                    valid = (1u << at) - 1u;
                    end = p + at;
                }
            }
            const std::uint32_t quotes = ByteMask(block, '"') & valid;
            quoteParity ^= quotes;
            backslashes |= ByteMask(block, '\\') & valid;
            const std::uint32_t oddBefore = PrefixXor(quotes) ^ carry;
            // A semicolon is no quote, so the parity through its byte is the parity before it.
            const std::uint32_t splits = ByteMask(block, ';') & valid & ~(oddBefore ^ wanted);
            for (std::uint32_t at = splits; at != 0; at &= at - 1) {
                const char* semicolon = p + __builtin_ctz(at);
                cells.emplace_back(start, static_cast<std::size_t>(semicolon - start));
                start = semicolon + 1;
            }
            carry = (oddBefore >> 31) != 0 ? ~0u : 0u;
        }
        hasBackslash = backslashes != 0;
        return __builtin_parity(quoteParity) != 0;
    };
    // The first run has found the line's end, so a second one stops there.
    if (split(0u)) {
        split(~0u);
    }
#else
    if constexpr (kStopAtBreak) {
        end = std::find_if(data, end, [](char c) { return c == '\n' || c == '\r'; });
    }
    cells.clear();
    bool totalOdd = false;
    bool backslash = false;
    for (const char* p = data; p < end; ++p) {
        totalOdd ^= *p == '"';
        backslash |= *p == '\\';
    }
    hasBackslash = backslash;
    bool beforeOdd = false;
    for (const char* p = data; p < end; ++p) {
        if (*p == '"') {
            beforeOdd = !beforeOdd;
        } else if (*p == ';' && beforeOdd == totalOdd) {
            cells.emplace_back(start, static_cast<std::size_t>(p - start));
            start = p + 1;
        }
    }
#endif
    cells.emplace_back(start, static_cast<std::size_t>(end - start));
    return end;
}

void SplitCellsInto(std::string_view line, std::vector<std::string_view>& cells, bool& hasBackslash) {
    SplitCellsAt<false>(line.data(), line.data() + line.size(), cells, hasBackslash);
}

// Only the grammar documented in the header; std::from_chars alone would also take "inf", "nan"
// and a number followed by junk.
bool LooksLikeFloat(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    std::size_t digits = 0;
    while (i < n && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        std::size_t expDigits = 0;
        while (i < n && IsDigit(text[i])) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0) {
            return false;
        }
    }
    return i == n;
}

// Typing writes straight into the row's value, so that no cell is built and then moved. The text
// is taken from owned when given (a cleaned copy), else copied from text.
void TypeCellInto(std::string_view text, std::string* owned, StoryValue& out) {
    // Most cells are words: a number starts with a digit, a sign or a point.
    const char lead = text.empty() ? 'x' : text.front();
    if (IsDigit(lead) || lead == '-' || lead == '+' || lead == '.') {
        if (auto asInt = CSVReader::ParseInt32(text)) {
            out.emplace<std::int32_t>(*asInt);
            return;
        }
        if (auto asFloat = CSVReader::ParseFloat(text)) {
            out.emplace<float>(*asFloat);
            return;
        }
    }
    if (owned != nullptr) {
        out.emplace<std::string>(std::move(*owned));
    } else {
        out.emplace<std::string>(text);
    }
}

// The trim, clean and type of one cell; a cell of a line without backslashes skips their search.
void ReadCellInto(std::string_view rawCell, bool mayHaveBackslash, StoryValue& out) {
    if (rawCell.empty()) {
        out.emplace<std::string>();
        return;
    }
    const char* first = rawCell.data();
    const char* last = first + rawCell.size();
    while (first < last && *first == '"') {
        ++first;
    }
    while (last > first && last[-1] == '"') {
        --last;
    }
    const std::string_view trimmed(first, static_cast<std::size_t>(last - first));
    if (!mayHaveBackslash || trimmed.find('\\') == std::string_view::npos) {
        TypeCellInto(trimmed, nullptr, out);
        return;
    }
    std::string cleaned(trimmed.size(), '\0');
    const auto cleanedEnd = std::remove_copy(first, last, cleaned.begin(), '\\');
    cleaned.resize(static_cast<std::size_t>(cleanedEnd - cleaned.begin()));
    TypeCellInto(cleaned, &cleaned, out);
}

} // namespace

std::vector<std::string_view> CSVReader::SplitLines(std::string_view text) {
    std::vector<std::string_view> pieces;
    ForEachLine(text, [&](std::string_view piece) { pieces.push_back(piece); });
    return pieces;
}

std::vector<std::string_view> CSVReader::SplitCells(std::string_view line) {
    std::vector<std::string_view> cells;
    bool hasBackslash = false;
    SplitCellsInto(line, cells, hasBackslash);
    return cells;
}

std::optional<std::int32_t> CSVReader::ParseInt32(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size()) {
        return std::nullopt;
    }
    // Accumulate in 64 bits; more than ten digits after leading zeros cannot fit anyway.
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (!IsDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        if (value > 2147483648LL) {
            return std::nullopt;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > 2147483647LL) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::optional<float> CSVReader::ParseFloat(std::string_view text) {
    if (!LooksLikeFloat(text)) {
        return std::nullopt;
    }
    // from_chars takes no leading '+'.
    if (text[0] == '+') {
        text.remove_prefix(1);
    }
    float value = 0.0f;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

StoryValue CSVReader::ReadCell(std::string_view rawCell) {
    StoryValue value;
    ReadCellInto(rawCell, true, value);
    return value;
}

std::string CSVReader::ToText(const StoryValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    char buffer[48];
    std::to_chars_result result{};
    if (const auto* asInt = std::get_if<std::int32_t>(&value)) {
        result = std::to_chars(buffer, buffer + sizeof buffer, *asInt);
    } else {
        result = std::to_chars(buffer, buffer + sizeof buffer, std::get<float>(value),
                               std::chars_format::general, 7);
    }
    return std::string(buffer, result.ptr);
}

// A name that occurs again in the header maps to the position of its first occurrence, so that the
// later cell overwrites the earlier one. Rows fill their cells in header order, so each row holds
// the first distinct columns, as many as its cells reach.
CSVReader::RowBuilder::RowBuilder(const std::vector<std::string_view>& headerCells) {
    distinct_.push_back(0);
    for (const std::string_view name : headerCells) {
        const auto first = std::find(names_.begin(), names_.end(), name);
        position_.push_back(static_cast<std::size_t>(first - names_.begin()));
        if (first == names_.end()) {
            names_.emplace_back(name);
        }
        distinct_.push_back(names_.size());
    }
    rows_.emplace_back();
}

// Rows go into sheets of a fixed size rather than one growing list, so that no value is ever moved
// and no block gets large.
void CSVReader::RowBuilder::StartSheet(std::size_t minValues) {
    constexpr std::size_t kSheetValues = 2048;
    sheet_ = std::make_shared<StoryRow::Sheet>();
    sheet_->columns = names_;
    sheet_->values.reserve(std::max(kSheetValues, minValues));
}

void CSVReader::RowBuilder::AddLine(const std::vector<std::string_view>& cells) { AddLine(cells, true); }

void CSVReader::RowBuilder::AddLine(const std::vector<std::string_view>& cells, bool mayHaveBackslash) {
    // Empty lines and the piece after a final line break get no line number this way.
    if (cells.empty() || cells.front().empty()) {
        return;
    }
    const std::size_t count = std::min(cells.size(), position_.size());
    const std::size_t size = distinct_[count];
    if (!sheet_ || sheet_->values.size() + size > sheet_->values.capacity()) {
        StartSheet(size);
    }
    std::vector<StoryValue>& values = sheet_->values;
    const std::size_t offset = values.size();
    for (std::size_t j = 0; j < count; ++j) {
        const std::size_t at = offset + position_[j];
        ReadCellInto(cells[j], mayHaveBackslash, at == values.size() ? values.emplace_back() : values[at]);
    }
    rows_.push_back(StoryRow(sheet_, offset, size));
}

std::vector<StoryRow> CSVReader::Parse(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    std::vector<std::string_view> header;
    std::vector<std::string_view> cells;
    std::optional<RowBuilder> builder;
    bool hasBackslash = false;
    const char* pos = text.data();
    const char* const end = pos + text.size();
    for (;;) {
        // Each line piece ends at a break as ForEachLine finds them.
        const char* lineEnd = SplitCellsAt<true>(pos, end, builder ? cells : header, hasBackslash);
        if (builder) {
            builder->AddLine(cells, hasBackslash);
        }
        if (lineEnd == end) {
            break;
        }
        // Entry 0 only once a second piece shows that there is more than a header.
        if (!builder) {
            builder.emplace(header);
        }
        const char pair = *lineEnd == '\r' ? '\n' : '\r';
        pos = lineEnd + 1;
        if (pos < end && *pos == pair) {
            ++pos;
        }
    }
    return builder ? builder->TakeRows() : std::vector<StoryRow>();
}

std::optional<std::vector<StoryRow>> CSVReader::ReadFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        LogError("CSVReader: no story script at " + file.string());
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        LogError("CSVReader: cannot open story script " + file.string());
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        LogError("CSVReader: cannot read story script " + file.string());
        return std::nullopt;
    }
    return Parse(text);
}

} // namespace kap
