#pragma once
// The framework's tab-separated table reader. No quoting, escaping or comments: every
// delimiter splits and a cell keeps its text exactly.
//
//   TsvParser p("\t", /*firstIsHeader=*/true, "-", "");
//   TsvList t = p.Parse(text);   // t._header[c]; t._rows[0] is the header, data from row 1
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel {

struct TsvList {
    std::vector<std::string> _header;             // one name per column
    std::vector<std::vector<std::string>> _rows;  // header then data, one cell per column
    std::string None;                             // the text that stands for an absent cell
};

class TsvParser {
  public:
    TsvParser(std::string delimiter, bool firstIsHeader, std::string noneIn, std::string noneOut);

    // Lines split at every carriage return and line feed; blank lines vanish.
    TsvList Parse(std::string_view wholeText) const;
    TsvList Parse(const std::vector<std::string>& lines) const;
    TsvList Parse(const std::vector<std::vector<std::string>>& cells) const;
    // Nothing (and the error in *error) when the file cannot be read.
    std::optional<TsvList> ParseFile(const std::filesystem::path& path, std::string* error = nullptr) const;

    std::string delimiter;
    bool firstIsHeader;
    std::string noneIn;
    std::string noneOut;

  private:
    bool isNone(const std::string& cell) const { return cell.empty() || cell == noneIn; }
};

}  // namespace corvel
