// Reading places from authors' location texts, and the search area.

#include "LocationText.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// One location text and the coordinate that LocationText::coordinate should read from it; nullopt
// means the text should give no place.
struct PlaceCase
{
    const char *location;
    std::optional<MapCoordinate> expected;
};

class LocationTextPlaces : public testing::TestWithParam<PlaceCase>
{
};

TEST_P(LocationTextPlaces, ReadsTheFirstPairOrNone)
{
    const PlaceCase &c = GetParam();
    const std::optional<MapCoordinate> read = LocationText::coordinate(QString::fromUtf8(c.location));
    // Presence is asserted first, so the dereferences below run only when both sides hold a value.
    ASSERT_EQ(read.has_value(), c.expected.has_value()) << c.location;
    if (read) {
        EXPECT_DOUBLE_EQ(read->latitude, c.expected->latitude) << c.location;
        EXPECT_DOUBLE_EQ(read->longitude, c.expected->longitude) << c.location;
    }
}

// The cases fix the reading. Only the first pair counts. A letter right after a number is ignored,
// as in 37.5N. A part with no leading number reads as 0, as in "iPhone:37.5". A missing second
// part also reads as 0. Latitude beyond ±90 gives no place, as do longitude beyond ±180, exponents
// and nan or inf; the bounds 90 and -180 themselves are kept.
INSTANTIATE_TEST_SUITE_P(Texts, LocationTextPlaces,
    testing::Values(PlaceCase{"iPhone: 37.5,127.0", MapCoordinate{37.5, 127.0}},
        PlaceCase{"37.5,127.0 home", MapCoordinate{37.5, 127.0}},
        // No space after the colon: the first part begins with no number.
        PlaceCase{"iPhone:37.5,127.0", MapCoordinate{0, 127.0}},
        PlaceCase{"\xC3\x9CT: 37.56,126.97", MapCoordinate{37.56, 126.97}},
        PlaceCase{"iPhone: -33.868820,151.209296", MapCoordinate{-33.86882, 151.209296}},
        PlaceCase{"iPhone: 37.5,127.0 and 1,2", MapCoordinate{37.5, 127.0}},
        PlaceCase{"iPhone: 37.5N,127.0E", MapCoordinate{37.5, 127.0}},
        PlaceCase{"iPhone: 37.5,", MapCoordinate{37.5, 0}}, PlaceCase{"Seoul", std::nullopt},
        PlaceCase{"", std::nullopt}, PlaceCase{"Seoul, Korea", std::nullopt},
        PlaceCase{"iPhone: 37.5;127.0", std::nullopt},
        // Two spaces: the split leaves an empty piece between them.
        PlaceCase{"iPhone:  37.5,127.0", MapCoordinate{37.5, 127.0}},
        // Off the map: no place rather than one nowhere.
        PlaceCase{"iPhone: 91.0,127.0", std::nullopt}, PlaceCase{"iPhone: -90.5,0", std::nullopt},
        PlaceCase{"iPhone: 37.5,180.01", std::nullopt}, PlaceCase{"iPhone: 1e3,10", std::nullopt},
        PlaceCase{"iPhone: 90,-180", MapCoordinate{90, -180}}, PlaceCase{"nan,inf", std::nullopt}));

struct AreaCase
{
    double latitude;
    double longitude;
    int miles;
    const char *expected;
};

TEST(LocationText, SearchAreaIsLatitudeLongitudeAndMiles)
{
    // Each case expects both coordinates with six decimals and the whole miles followed by "mi",
    // joined by commas, so (37.5, 127, 2) gives "37.500000,127.000000,2mi".
    const AreaCase cases[] = {
        {37.5, 127, 2, "37.500000,127.000000,2mi"},
        {37.566535, 126.977969, 3, "37.566535,126.977969,3mi"},
        {-33.86882, -151.2, 5, "-33.868820,-151.200000,5mi"},
        {0, 0, 5, "0.000000,0.000000,5mi"},
    };
    for (const AreaCase &c : cases)
        EXPECT_EQ(LocationText::searchArea(c.latitude, c.longitude, c.miles).toStdString(), c.expected);
}

} // namespace
