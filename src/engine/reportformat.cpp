#include "reportformat.h"

#include "reportline.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <locale.h>

namespace zarvo::engine {
namespace {

// The "C" locale object is made once and never changed.
locale_t classiclocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Switches only the calling thread to the "C" locale while it lives, so that
// other projects running on other threads are not affected.
class ClassicLocaleScope {
public:
    ClassicLocaleScope()
        : previous_(classiclocale() ? uselocale(classiclocale()) : static_cast<locale_t>(nullptr))
    {
    }
    ~ClassicLocaleScope()
    {
        if (previous_) uselocale(previous_);
    }
    ClassicLocaleScope(const ClassicLocaleScope&) = delete;
    ClassicLocaleScope& operator=(const ClassicLocaleScope&) = delete;

private:
    locale_t previous_;
};

std::string vformattext(const char* format, va_list args)
{
    const ClassicLocaleScope scope;
    va_list retry;
    va_copy(retry, args);
    char buffer[512];
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    std::string text;
    if (length > 0 && static_cast<std::size_t>(length) < sizeof buffer) {
        text.assign(buffer, static_cast<std::size_t>(length));
    } else if (length > 0) {
        // Longer than the buffer: format again into a string of the full length.
        text.resize(static_cast<std::size_t>(length));
        std::vsnprintf(text.data(), text.size() + 1, format, retry);
    }
    va_end(retry);
    return text;
}

} // namespace

std::string formattext(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = vformattext(format, args);
    va_end(args);
    return text;
}

void writelinef(EngineProject* project, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string line = vformattext(format, args);
    va_end(args);
    writeline(project, line.c_str());
}

std::string datetext()
{
    const ClassicLocaleScope scope;
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &local);
    return std::string(text, length);
}

} // namespace zarvo::engine
