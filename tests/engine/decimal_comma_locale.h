#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>

// Makes a decimal-comma locale the process locale for one test and puts the
// previous one back afterwards. When the locale is missing every test that
// asks for it fails with the same message (scripts/install-deps.sh
// generates it), and goes on under the locale it had.
class DecimalCommaLocale {
public:
    DecimalCommaLocale()
        : previous_(std::setlocale(LC_ALL, nullptr))
    {
        const bool active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr
                         && std::localeconv()->decimal_point[0] == ',';
        if (!active) ADD_FAILURE() << "the de_DE.UTF-8 locale is missing; run scripts/install-deps.sh";
    }
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

private:
    std::string previous_;
};
