#pragma once

#include <cstdint>

class SandboxStore;

// People around the demo position (Seoul City Hall, 37.566535,126.977969)
// and their recent statuses, for the near-by screens: within 2 miles,
// between 2 and 3 and between 3 and 5 miles, most with a coordinate pair in
// their location text ("iPhone: lat,long", "ÜT: lat,long" or a bare pair),
// one beyond 5 miles, and one whose location is only a name but whose
// statuses carry points. Added to the default world after everything else,
// with a sequence of its own, so the rest of that world stays as it was.
class NearbySeeder
{
public:
    static constexpr double kDemoLatitude = 37.566535;
    static constexpr double kDemoLongitude = 126.977969;

    static void seed(SandboxStore &store, std::int64_t anchor);
    // How many statuses seed() adds.
    static int statusCount();
};
