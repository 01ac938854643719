#pragma once

// A value label shows v * scale + offset; invalid means no value labels.
struct MapBgfxLabelValueFormat {
    bool valid = false;
    double scale = 1.0;
    double offset = 0.0;
};
