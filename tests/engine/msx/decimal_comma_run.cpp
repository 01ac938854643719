#include "../decimal_comma_locale.h"

#include <cstdlib>
#include <optional>

// CTest runs this binary a second time with ZARVO_DECIMAL_COMMA set: then
// every test reads its model texts under a decimal-comma locale.
namespace {

class DecimalCommaRun : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (std::getenv("ZARVO_DECIMAL_COMMA") != nullptr) locale_.emplace();
    }
    void TearDown() override { locale_.reset(); }

private:
    std::optional<DecimalCommaLocale> locale_;
};

[[maybe_unused]] const auto* const decimalCommaRun = ::testing::AddGlobalTestEnvironment(new DecimalCommaRun);

} // namespace
