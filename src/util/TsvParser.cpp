/*
 * Turns delimited text into a rectangular table. The Parse overloads form a chain: text is cut
 * into lines, lines into cells, and cells become a header and data rows. ParseFile enters at the
 * top of that chain. Rows are padded to the widest line, so each has as many cells as the header.
 */
#include "util/TsvParser.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace corvel {
namespace {

std::vector<std::string> SplitCells(const std::string& line, const std::string& delimiter) {
    std::vector<std::string> cells;
    // An empty delimiter would match at every position without moving on, so the whole line
    // becomes one cell.
    if (delimiter.empty()) {
        cells.push_back(line);
        return cells;
    }
    std::size_t from = 0;
    for (std::size_t at; (at = line.find(delimiter, from)) != std::string::npos; from = at + delimiter.size())
        cells.push_back(line.substr(from, at - from));
    // The rest after the last delimiter is always a cell, even when empty: "a,,b," split at ","
    // gives "a", "", "b", "".
    cells.push_back(line.substr(from));
    return cells;
}

}  // namespace

TsvParser::TsvParser(std::string delimiter_, bool firstIsHeader_, std::string noneIn_, std::string noneOut_)
    : delimiter(std::move(delimiter_)),
      firstIsHeader(firstIsHeader_),
      noneIn(std::move(noneIn_)),
      noneOut(std::move(noneOut_)) {}

TsvList TsvParser::Parse(std::string_view wholeText) const {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from <= wholeText.size()) {
        const std::size_t at = wholeText.find_first_of("\r\n", from);
        const std::size_t end = at == std::string_view::npos ? wholeText.size() : at;
        // Empty spans are dropped, which also makes a carriage return and line feed pair count as
        // one break.
        if (end > from) lines.emplace_back(wholeText.substr(from, end - from));
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    return Parse(lines);
}

TsvList TsvParser::Parse(const std::vector<std::string>& lines) const {
    std::vector<std::vector<std::string>> cells;
    cells.reserve(lines.size());
    for (const auto& line : lines) cells.push_back(SplitCells(line, delimiter));
    return Parse(cells);
}

TsvList TsvParser::Parse(const std::vector<std::vector<std::string>>& cells) const {
    TsvList list;
    list.None = noneOut;
    std::size_t columns = 0;
    for (const auto& line : cells) columns = std::max(columns, line.size());

    list._header.resize(columns);
    for (std::size_t c = 0; c < columns; ++c) {
        // A column whose header cell is missing, empty or equal to noneIn is named by its
        // zero-based index, so the third becomes "Item2".
        const bool named = firstIsHeader && !cells.empty() && c < cells[0].size() && !isNone(cells[0][c]);
        list._header[c] = named ? cells[0][c] : "Item" + std::to_string(c);
    }
    // Row 0 is the header; without a header line every line is data.
    list._rows.push_back(list._header);
    const std::size_t first = firstIsHeader ? 1 : 0;
    for (std::size_t r = first; r < cells.size(); ++r) {
        // Starting from noneOut covers both short lines and cells that count as none.
        std::vector<std::string> row(columns, noneOut);
        for (std::size_t c = 0; c < cells[r].size(); ++c)
            if (!isNone(cells[r][c])) row[c] = cells[r][c];
        list._rows.push_back(std::move(row));
    }
    return list;
}

std::optional<TsvList> TsvParser::ParseFile(const std::filesystem::path& path, std::string* error) const {
    // Binary mode leaves line ends as they are; Parse handles both characters itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path.string();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str());
}

}  // namespace corvel
