#pragma once

// Which map-server back end a repository builds. Any other value stands for
// none at all.
enum class MapServerMode : int {
    Rest = 0,
    Standalone = 1,
};
