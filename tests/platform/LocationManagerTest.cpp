/*
 * Checks LocationManager's position sources, chosen by the string given to its constructor: a
 * fixed "latitude,longitude" pair, an NMEA log after an "nmea:" prefix, or something unusable.
 * Parsing of fixed pairs is tested directly. The other tests call startUpdatingLocation and watch
 * positionUpdated and failed with QSignalSpy, waiting through TestEnvironment because neither
 * signal is sent from inside the start. They also cover the update interval, stopping from outside
 * or from a slot, and the time-out that ends a start that finds no fix.
 */
#include "LocationManager.h"
#include "TestEnvironment.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Reads the first argument of the index-th recorded emission as a coordinate.
QGeoCoordinate spiedPosition(const QSignalSpy &spy, int index)
{
    return spy.at(index).at(0).value<QGeoCoordinate>();
}

// A fixed position needs exactly two numbers, with spaces around them allowed; 91 as a latitude,
// 181 as a longitude, one or three numbers, words and an empty string all give an invalid
// coordinate.
TEST(LocationManager, FixedPositionsReadOnlyFromTwoNumbersInRange)
{
    struct Case
    {
        const char *text;
        bool valid;
        double latitude;
        double longitude;
    };
    const Case cases[] = {
        {"37.566535,126.977969", true, 37.566535, 126.977969},
        {" -33.8688 , 151.2093 ", true, -33.8688, 151.2093},
        {"0,0", true, 0, 0},
        {"91,0", false, 0, 0},
        {"0,181", false, 0, 0},
        {"37.5", false, 0, 0},
        {"1,2,3", false, 0, 0},
        {"north,east", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case &c : cases) {
        const QGeoCoordinate coordinate = LocationManager::parseFixedPosition(QString::fromLatin1(c.text));
        EXPECT_EQ(coordinate.isValid(), c.valid) << c.text;
        if (c.valid) {
            EXPECT_DOUBLE_EQ(coordinate.latitude(), c.latitude) << c.text;
            EXPECT_DOUBLE_EQ(coordinate.longitude(), c.longitude) << c.text;
        }
    }
}

TEST(LocationManager, FixedSourceReportsLaterAndRepeatsUntilStopped)
{
    LocationManager manager(QStringLiteral("37.566535,126.977969"));
    // A 30 ms interval makes the repeats come quickly enough for the waits below.
    manager.setUpdateInterval(30);
    QSignalSpy updates(&manager, &LocationManager::positionUpdated);
    QSignalSpy failures(&manager, &LocationManager::failed);

    manager.startUpdatingLocation();
    // Never from inside the start: the caller finishes its own set-up first.
    EXPECT_EQ(updates.count(), 0);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return updates.count() >= 2; }));
    EXPECT_DOUBLE_EQ(spiedPosition(updates, 0).latitude(), 37.566535);
    EXPECT_DOUBLE_EQ(spiedPosition(updates, 0).longitude(), 126.977969);
    // The signal's second argument holds the previous position, invalid on the first update and
    // valid from the second.
    EXPECT_FALSE(updates.at(0).at(1).value<QGeoCoordinate>().isValid()) << "no position before the first";
    EXPECT_TRUE(updates.at(1).at(1).value<QGeoCoordinate>().isValid());
    EXPECT_DOUBLE_EQ(manager.location().latitude(), 37.566535);

    manager.stopUpdatingLocation();
    const int afterStop = updates.count();
    // 120 ms is four intervals; no update may arrive in that time.
    TestEnvironment::processEventsFor(120);
    EXPECT_EQ(updates.count(), afterStop);
    EXPECT_EQ(failures.count(), 0);
}

TEST(LocationManager, StoppingFromTheSlotEndsTheUpdates)
{
    LocationManager manager(QStringLiteral("10,20"));
    manager.setUpdateInterval(10);
    int received = 0;
    // The slot stops the manager on the first update it receives.
    QObject::connect(&manager, &LocationManager::positionUpdated, &manager, [&] {
        ++received;
        manager.stopUpdatingLocation();
    });
    manager.startUpdatingLocation();
    TestEnvironment::processEventsFor(100);
    // Over 100 ms of 10 ms ticks only one update arrives, so a stop from inside the slot takes
    // effect before the next tick.
    EXPECT_EQ(received, 1);
    EXPECT_FALSE(manager.isUpdating());
}

TEST(LocationManager, NmeaLogIsReplayedInOrder)
{
    LocationManager manager(QStringLiteral("nmea:") + TestEnvironment::dataPath(QStringLiteral("platform/seoul.nmea")));
    QSignalSpy updates(&manager, &LocationManager::positionUpdated);
    QSignalSpy failures(&manager, &LocationManager::failed);
    manager.startUpdatingLocation();
    // An NMEA log is replayed, so the wait is longer; on a time-out the failure count is printed.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return updates.count() >= 2; }, 8000)) << failures.count();
    // 3733.9921 N 12658.6781 E: Seoul City Hall, to the log's precision.
    EXPECT_NEAR(spiedPosition(updates, 0).latitude(), 37.566535, 1e-5);
    EXPECT_NEAR(spiedPosition(updates, 0).longitude(), 126.977969, 1e-5);
    // The second sentence lies further north-east.
    EXPECT_GT(spiedPosition(updates, 1).latitude(), spiedPosition(updates, 0).latitude());
    EXPECT_GT(spiedPosition(updates, 1).longitude(), spiedPosition(updates, 0).longitude());
    EXPECT_EQ(failures.count(), 0);
}

TEST(LocationManager, NoFixWithinTheTimeOutFails)
{
    LocationManager manager(QStringLiteral("nmea:") + TestEnvironment::dataPath(QStringLiteral("platform/nofix.nmea")));
    // With a 400 ms time-out, a log that never gives a fix fails with TimedOut and the manager
    // stops updating.
    manager.setTimeout(400);
    QSignalSpy updates(&manager, &LocationManager::positionUpdated);
    QSignalSpy failures(&manager, &LocationManager::failed);
    manager.startUpdatingLocation();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return failures.count() == 1; }));
    EXPECT_EQ(failures.at(0).at(0).value<LocationManager::Error>(), LocationManager::Error::TimedOut);
    EXPECT_EQ(updates.count(), 0);
    EXPECT_FALSE(manager.isUpdating());
    // One failure per start, not one per tick.
    TestEnvironment::processEventsFor(600);
    // 600 ms more, beyond another time-out, still gives only the one failure.
    EXPECT_EQ(failures.count(), 1);
}

TEST(LocationManager, UnusableSourcesFailLaterWithoutPositions)
{
    // A missing log file, text that is neither a pair nor "nmea:", and a latitude of 95 all count
    // as unusable sources.
    const QString sources[] = {
        QStringLiteral("nmea:/nonexistent/log.nmea"),
        QStringLiteral("somewhere"),
        QStringLiteral("95.0,10.0"),
    };
    for (const QString &source : sources) {
        LocationManager manager(source);
        QSignalSpy updates(&manager, &LocationManager::positionUpdated);
        QSignalSpy failures(&manager, &LocationManager::failed);
        manager.startUpdatingLocation();
        // The failure is never sent from inside the start; it comes once, with SourceUnavailable,
        // and no position comes before it.
        EXPECT_EQ(failures.count(), 0) << source.toStdString() << ": reported inside the start";
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return failures.count() == 1; })) << source.toStdString();
        EXPECT_EQ(failures.at(0).at(0).value<LocationManager::Error>(), LocationManager::Error::SourceUnavailable);
        EXPECT_EQ(updates.count(), 0);
    }
}

} // namespace
