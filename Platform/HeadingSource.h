#pragma once

#include <QObject>

class QAccelerometer;
class QCompass;

// Which way the viewer faces and how the picture is held: from the compass
// and the accelerometer where the machine has them, otherwise set by hand
// (the overlay turns it with the arrow keys and the mouse).
class HeadingSource : public QObject
{
    Q_OBJECT
public:
    explicit HeadingSource(QObject *parent = nullptr);
    ~HeadingSource() override;

    // Starts the sensors when present; false when there are none (manual).
    bool start();
    void stop();
    bool isUsingSensors() const { return m_usingSensors; }
    // Sensors are not looked for (tests, and machines where asking is slow).
    static void setSensorsAllowed(bool allowed);

    double heading() const { return m_heading; }
    double pitch() const { return m_pitch; }
    double roll() const { return m_roll; }

    // By hand (ignored while sensors drive it): heading in degrees, wrapped
    // to [0, 360); pitch held within -60..60.
    void turnBy(double degrees);
    void tiltBy(double degrees);
    void setHeading(double degrees);
    void setPitch(double degrees);
    void setRoll(double degrees);

signals:
    void changed();

private:
    void readSensors();

    QCompass *m_compass = nullptr;
    QAccelerometer *m_accelerometer = nullptr;
    bool m_usingSensors = false;
    double m_heading = 0;
    double m_pitch = 0;
    double m_roll = 0;
};
