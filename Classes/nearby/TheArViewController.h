#pragma once

#include "ArOverlay.h"
#include "MapCoordinate.h"
#include "OperationQueue.h"
#include "ScreenRouter.h"
#include "ViewController.h"

#include <memory>

class ArNear;
class NearAuthors;
class NearLocationSource;
class QLabel;
class ScheduledTimer;
class TimerSource;

// The near-by authors laid over the camera's picture: one position fix, one
// search worker within 2 miles, and 5 seconds after the fix the places
// found so far go to the augmented-reality overlay, each shown as a label
// with a location marker in the direction its tweet was posted from. Places
// found later join the overlay every 2 seconds.
class TheArViewController : public ViewController, public ArOverlayDelegate
{
    Q_OBJECT
public:
    static constexpr int kHandOverDelayMs = 5000;
    static constexpr int kFollowUpIntervalMs = 2000;
    static constexpr int kMiles = 2;
    static constexpr double kDistanceFilterMetres = 100;
    static constexpr double kMinimumScaleFactor = 0.5;
    static constexpr int kViewWidth = 150;
    static constexpr int kViewHeight = 100;

    explicit TheArViewController(QWidget *parent = nullptr);
    TheArViewController(TimerSource &timers, std::unique_ptr<NearLocationSource> location, QWidget *parent = nullptr);
    ~TheArViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepare();

    void didUpdateToLocation(const MapCoordinate &location, const MapCoordinate &previous);
    // The hand-over 5 seconds after the first fix.
    void done();
    // On the window's thread, with a copy of the worker's places.
    void annotationsAdded(const QList<std::shared_ptr<ArCoordinate>> &batch);

    QWidget *viewForCoordinate(const ArCoordinate &coordinate) override;

    ArOverlay *vc() const { return m_vc; }
    ArNear *one() const { return m_one.get(); }
    QString geo1() const { return m_geo1; }
    bool loaded() const { return m_loaded; }
    float latitude() const { return m_latitude; }
    float longitude() const { return m_longitude; }
    bool hasTimer() const { return m_timer != nullptr; }
    bool handedOver() const { return m_handedOver; }
    OperationQueue &annoQueue() { return *m_annoQueue; }
    const SharedPictureCache &profileImagesDic() const { return m_profileImagesDic; }
    const std::shared_ptr<NearAuthors> &authors() const { return m_authors; }
    QLabel *statusLabel() const { return m_status; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void handOver();
    void followUp();

    TimerSource &m_timers;
    std::unique_ptr<NearLocationSource> m_myLocationManager;
    float m_latitude = 0;
    float m_longitude = 0;
    bool m_loaded = false;
    bool m_handedOver = false;
    QString m_geo1;
    std::unique_ptr<ScheduledTimer> m_timer;
    std::unique_ptr<ScheduledTimer> m_followUp;
    SharedPictureCache m_profileImagesDic;
    std::shared_ptr<NearAuthors> m_authors;
    ArOverlay *m_vc = nullptr;
    QLabel *m_status = nullptr;
    std::unique_ptr<ArNear> m_one;
    std::unique_ptr<OperationQueue> m_annoQueue;
};
