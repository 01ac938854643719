#pragma once

#include <clocale>
#include <string>

// Makes a decimal-comma locale the process locale for one test and puts the
// previous one back afterwards. active() is false when the locale is missing
// (scripts/install-deps.sh generates it).
class DecimalCommaLocale {
public:
    DecimalCommaLocale()
        : previous_(std::setlocale(LC_ALL, nullptr))
    {
        active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr
               && std::localeconv()->decimal_point[0] == ',';
    }
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};
