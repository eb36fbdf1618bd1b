/*
 * Holds a heading, pitch and roll in degrees. They come from the compass and accelerometer when
 * start() finds them; otherwise only the manual setters change them, and those do nothing while
 * sensors drive. Each change, from either source, emits changed(). Sensor support exists only with
 * QUILLPOST_HAS_SENSORS; without it start() always returns false and readSensors() does nothing.
 */
#include "HeadingSource.h"

#include "LoggingCategories.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

#ifdef QUILLPOST_HAS_SENSORS
#include <QAccelerometer>
#include <QCompass>
#endif

namespace {

std::atomic<bool> &sensorsAllowed()
{
    // One switch shared by every instance in the process, allowed by default; atomic so any thread
    // can set it.
    static std::atomic<bool> allowed{true};
    return allowed;
}

} // namespace

HeadingSource::HeadingSource(QObject *parent)
    : QObject(parent)
{
}

HeadingSource::~HeadingSource()
{
    stop();
}

void HeadingSource::setSensorsAllowed(bool allowed)
{
    sensorsAllowed() = allowed;
}

bool HeadingSource::start()
{
    if (m_usingSensors)
        return true;
#ifdef QUILLPOST_HAS_SENSORS
    if (!sensorsAllowed())
        return false;
    if (QSensor::sensorTypes().contains(QCompass::sensorType)) {
        m_compass = new QCompass(this);
        // The compass is required; the accelerometer below is optional and only adds roll and
        // pitch when it starts.
        if (m_compass->connectToBackend() && m_compass->start()) {
            connect(m_compass, &QCompass::readingChanged, this, &HeadingSource::readSensors);
            if (QSensor::sensorTypes().contains(QAccelerometer::sensorType)) {
                m_accelerometer = new QAccelerometer(this);
                if (m_accelerometer->connectToBackend() && m_accelerometer->start())
                    connect(m_accelerometer, &QAccelerometer::readingChanged, this, &HeadingSource::readSensors);
            }
            m_usingSensors = true;
            qCInfo(lcPlatform) << "heading from the compass";
            return true;
        }
        // A compass that cannot connect or start is dropped, leaving manual mode.
        delete m_compass;
        m_compass = nullptr;
    }
#endif
    return false;
}

void HeadingSource::stop()
{
#ifdef QUILLPOST_HAS_SENSORS
    if (m_compass)
        m_compass->stop();
    if (m_accelerometer)
        m_accelerometer->stop();
#endif
    // Can be called again: deleting null does nothing, and the destructor relies on this.
    delete m_compass;
    m_compass = nullptr;
    delete m_accelerometer;
    m_accelerometer = nullptr;
    m_usingSensors = false;
}

void HeadingSource::readSensors()
{
#ifdef QUILLPOST_HAS_SENSORS
    if (m_compass && m_compass->reading())
        m_heading = std::fmod(double(m_compass->reading()->azimuth()) + 360.0, 360.0);
    if (m_accelerometer && m_accelerometer->reading()) {
        // Held upright, gravity points down the picture: the turn of the
        // picture is the angle of gravity in its plane, the tilt its share
        // along the line of sight.
        const double x = m_accelerometer->reading()->x();
        const double y = m_accelerometer->reading()->y();
        const double z = m_accelerometer->reading()->z();
        // Upright (y ≈ 9.8, x = 0) the roll is 0; lying on its side (x ≈ 9.8, y = 0) it is 90.
        m_roll = std::atan2(x, y) * 180.0 / std::numbers::pi;
        // Zero while the screen stands vertical, ±90 when gravity runs along the line of sight.
        m_pitch = std::atan2(-z, std::hypot(x, y)) * 180.0 / std::numbers::pi;
    }
    emit changed();
#endif
}

void HeadingSource::turnBy(double degrees)
{
    setHeading(m_heading + degrees);
}

void HeadingSource::tiltBy(double degrees)
{
    setPitch(m_pitch + degrees);
}

void HeadingSource::setHeading(double degrees)
{
    if (m_usingSensors)
        return;
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0)
        wrapped += 360.0;
    // fmod keeps the sign, so −30 becomes 330. A tiny negative such as −1e−14 plus 360 rounds to
    // exactly 360, which is mapped to 0.
    m_heading = wrapped >= 360.0 ? 0.0 : wrapped;
    emit changed();
}

void HeadingSource::setPitch(double degrees)
{
    if (m_usingSensors)
        return;
    m_pitch = std::clamp(degrees, -60.0, 60.0);
    emit changed();
}

void HeadingSource::setRoll(double degrees)
{
    if (m_usingSensors)
        return;
    m_roll = std::clamp(degrees, -180.0, 180.0);
    emit changed();
}
