/*
 * Turns printed report text back into data that can be looked up by element and field. Text is
 * split into lines, title lines are located, and each table is read at fixed offsets below its
 * title until a blank line. A lookup pairs a column name's position with the cell at the same
 * position in the row, which is why the ID is taken out of the cells.
 */
#include "report_tables.h"

#include <algorithm>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace {

std::vector<std::string> words(const std::string& line)
{
    std::istringstream stream(line);
    std::vector<std::string> result;
    for (std::string word; stream >> word;) result.push_back(word);
    return result;
}

bool isTitle(const std::string& line, const std::string& kind)
{
    // The search runs first, so back() is not reached for an empty line. A title ending in
    // "(continued)" fails the colon test and starts no table.
    return line.find(kind + " Results") != std::string::npos && line.back() == ':';
}

} // namespace

std::string withoutDates(const std::string& text)
{
    // A dot does not match a newline, so each mask stops at the end of its line.
    static const std::regex heading("(  Page 1 +).*");
    static const std::regex analysis("(Analysis (begun|ended) ).*");
    return std::regex_replace(std::regex_replace(text, heading, "$1<date>"), analysis, "$1<date>");
}

std::vector<std::string> reportLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line.rfind("  ", 0) == 0 ? line.substr(2) : line);
    }
    return lines;
}

double ResultTable::value(const std::string& id, const std::string& column) const
{
    return std::stod(text(id, column));
}

std::string ResultTable::text(const std::string& id, const std::string& column) const
{
    const auto row = rows.find(id);
    const auto position = std::find(columns.begin(), columns.end(), column);
    if (row == rows.end() || position == columns.end()) throw std::out_of_range(id + " " + column);
    return row->second.at(static_cast<std::size_t>(position - columns.begin()));
}

std::vector<ResultTable> resultTables(const std::vector<std::string>& lines, const std::string& kind)
{
    std::vector<ResultTable> tables;
    for (std::size_t i = 0; i + 5 < lines.size(); ++i) {
        if (!isTitle(lines[i], kind)) continue;
        ResultTable table;
        table.title = lines[i];
        // With the title at i, a rule is at i + 1, the field names at i + 2, the units at i + 3, a
        // second rule at i + 4 and the first row at i + 5.
        table.columns = words(lines[i + 2]);
        std::size_t row = i + 5;
        for (; row < lines.size() && lines[row] != " " && !lines[row].empty(); ++row) {
            std::vector<std::string> cells = words(lines[row]);
            const std::string id = cells.front();
            cells.erase(cells.begin());
            table.rows[id] = cells;
        }
        tables.push_back(table);
        i = row;
    }
    return tables;
}
