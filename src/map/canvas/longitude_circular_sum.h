#pragma once

#include <optional>
#include <utility>

// The sums of the sines and cosines of a changing set of longitudes, from
// which their circular mean follows. The sums are kept exactly in fixed
// point, so that a longitude taken out leaves them as if it had never been
// added, whatever the order of the changes: a mean after many edits is the
// mean of the longitudes there are, without going over all of them again.
class LongitudeCircularSum {
public:
    // Longitudes that are not finite are left out.
    void add(double longitude) { change(longitude, 1); }
    void remove(double longitude) { change(longitude, -1); }
    void clear() { *this = LongitudeCircularSum(); }

    // Sum of the sines, sum of the cosines of the normalised longitudes.
    std::pair<double, double> sums() const;

private:
    void change(double longitude, int sign);

    __extension__ using Wide = __int128;
    Wide sines_ = 0;
    Wide cosines_ = 0;
};
