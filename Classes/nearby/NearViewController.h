#pragma once

#include "MapCoordinate.h"
#include "MapViewDelegate.h"
#include "NearListViewController.h"
#include "OperationQueue.h"
#include "ScreenRouter.h"
#include "ViewController.h"

#include <QPointer>

#include <memory>

class ActivitySpinner;
class MapView;
class NearAuthors;
class MyAnno;

class NearLocationSource;
class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class ScheduledTimer;
class SegmentedControl;
class TimerSource;
class quickNear;

// The near-by map: one position fix, then three search workers (2, 3 and 5
// miles around the map's centre) whose results become pins with the
// author's picture; every 2 seconds the pins built so far are handed to the
// map in batches. Moving the map searches again around the new centre. A
// pin's callout opens the author's profile; "As List" lists the results.
class NearViewController : public ViewController, public MapViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kDoneIntervalMs = 2000;
    static constexpr double kDistanceFilterMetres = 100;
    static constexpr double kRegionSpanDegrees = 0.1;
    static constexpr int kMiles[3] = {2, 3, 5};
    static constexpr int kPinSize = 30;
    static constexpr int kPinFadeMs = 500;
    static constexpr int kIndicatorDelayMs = 5000;
    static constexpr int kFadeMs = 1000;
    static constexpr int kToolBarHeight = 44;

    explicit NearViewController(QWidget *parent = nullptr);
    // Tests give their own clock and position.
    NearViewController(TimerSource &timers, std::unique_ptr<NearLocationSource> location, QWidget *parent = nullptr);
    ~NearViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepare();

    // The location source's report.
    void didUpdateToLocation(const MapCoordinate &location, const MapCoordinate &previous);
    void locationFailed(const QString &reason);
    // The 2-second hand-over of the workers' pins to the map.
    void done();
    void mapKindChanged();
    void showNearListView();

    // Map callbacks.
    std::unique_ptr<MapAnnotationView> viewForAnnotation(
        MapView *mapView, const std::shared_ptr<MapAnnotation> &annotation) override;
    void regionWillChangeAnimated(MapView *mapView, bool animated) override;
    void regionDidChangeAnimated(MapView *mapView, bool animated) override;
    void didAddAnnotationViews(MapView *mapView, const QList<MapAnnotationView *> &views) override;
    void calloutAccessoryControlTapped(
        MapView *mapView, MapAnnotationView *view, MapAnnotationView::CalloutAccessory control) override;

    float latitude() const { return m_latitude; }
    float longitude() const { return m_longitude; }
    bool loaded() const { return m_loaded; }
    MapView *myMapView() const { return m_myMapView; }
    quickNear *one() const { return m_one.get(); }
    quickNear *two() const { return m_two.get(); }
    quickNear *three() const { return m_three.get(); }
    QString geo1() const { return m_geo1; }
    QString geo2() const { return m_geo2; }
    QString geo3() const { return m_geo3; }
    bool hasTimer() const;
    OperationQueue &annoQueue() { return *m_annoQueue; }
    const SharedPictureCache &profileImagesDic() const { return m_profileImagesDic; }
    const std::shared_ptr<NearAuthors> &authors() const { return m_authors; }
    QWidget *toolBar() const { return m_toolBar; }
    SegmentedControl *mapKind() const { return m_mapKind; }
    QPushButton *listShowButton() const { return m_listShowButton; }
    ActivitySpinner *indicator() const { return m_indicator; }
    // Why no position came, while that is so.
    QLabel *note() const { return m_note; }
    NearListViewController *nearListViewController() const { return m_nearListViewController; }
    NearLocationSource *myLocationManager() const { return m_myLocationManager.get(); }
    // one, two and three; none before the view has loaded.
    QList<quickNear *> workers() const;
    // The results of the three workers, in that order.
    QVariantList allResults() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void searchAround(float latitude, float longitude);
    void startTimerIfNone();
    void handOver(const QList<std::shared_ptr<MyAnno>> &batch);
    void layoutOverlays();
    void setNetworkBusy(bool busy);

    TimerSource &m_timers;
    std::unique_ptr<NearLocationSource> m_myLocationManager;
    float m_latitude = 0;
    float m_longitude = 0;
    bool m_loaded = false;
    MapView *m_myMapView = nullptr;
    QString m_geo1;
    QString m_geo2;
    QString m_geo3;
    std::unique_ptr<ScheduledTimer> m_timer;
    SharedPictureCache m_profileImagesDic;
    std::shared_ptr<NearAuthors> m_authors;
    QWidget *m_toolBar = nullptr;
    QGraphicsOpacityEffect *m_toolBarOpacity = nullptr;
    SegmentedControl *m_mapKind = nullptr;
    QPushButton *m_listShowButton = nullptr;
    ActivitySpinner *m_indicator = nullptr;
    QLabel *m_note = nullptr;
    bool m_indicatorFading = false;
    bool m_networkBusy = false;
    QPointer<NearListViewController> m_nearListViewController;

    // The workers and the hand-over queue go before anything they use.
    std::unique_ptr<quickNear> m_one;
    std::unique_ptr<quickNear> m_two;
    std::unique_ptr<quickNear> m_three;
    std::unique_ptr<OperationQueue> m_annoQueue;
};
