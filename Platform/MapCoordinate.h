#pragma once

// A point on the earth in degrees (WGS 84), as the map and the location
// source give it.
struct MapCoordinate
{
    double latitude = 0;
    double longitude = 0;

    // Within -90..90 and -180..180.
    bool isValid() const { return latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180; }
    friend bool operator==(const MapCoordinate &, const MapCoordinate &) = default;
};

// The extent of a region in degrees.
struct MapCoordinateSpan
{
    double latitudeDelta = 0;
    double longitudeDelta = 0;
};

// A region of the map: its centre and its extent.
struct MapCoordinateRegion
{
    MapCoordinate center;
    MapCoordinateSpan span;
};
