#pragma once

// The kind of map page that hosts a map tool.
enum class CanvasMode : int {
    Editor = 0,
    Monitor = 1,
};
