#include <cstdint>

// Hybrid-graphics drivers look these up in the executable and then run the
// program on the discrete GPU. Nothing reads them on Linux.
extern "C" {
__attribute__((used, visibility("default"))) std::int32_t NvOptimusEnablement = 1;
__attribute__((used, visibility("default"))) std::int32_t AmdPowerXpressRequestHighPerformance = 1;
}
