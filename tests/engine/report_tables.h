#pragma once

#include <map>
#include <string>
#include <vector>

// Reading back the text report: its lines without the page margin, its
// node and link result tables, and its text without dates.

// The report text with the date and clock of its heading and of its
// "Analysis begun" and "Analysis ended" lines masked.
std::string withoutDates(const std::string& text);

// The lines of a report file without the two-blank margin.
std::vector<std::string> reportLines(const std::string& text);

struct ResultTable {
    std::string title;                 // e.g. "Node Results at 1:00:00 hrs:"
    std::vector<std::string> columns;  // field names, e.g. "Pressure"
    // Element ID -> the row's cells after the ID (numbers and words).
    std::map<std::string, std::vector<std::string>> rows;

    double value(const std::string& id, const std::string& column) const;
    std::string text(const std::string& id, const std::string& column) const;
};

// Every node (kind "Node") or link ("Link") table of the report, in order.
std::vector<ResultTable> resultTables(const std::vector<std::string>& lines, const std::string& kind);
