// Run: QT_QPA_PLATFORM=offscreen QUILLPOST_HOME=$(mktemp -d) bench_nearby
//
// BM_PanWith500Pins: one frame of panning the map around Seoul City Hall
//   with 500 pins on it (each a 30 x 30 picture, as the near-by screen
//   dresses them; almost all in sight): the map moved by 3 pixels and
//   painted whole into an image, its tiles already in memory.
// BM_FixToFirstPins: the near-by screen on the default sandbox world, from
//   the position fix to the first pins on the map, with the real timers
//   (searches, the 2-second hand-over) and the real network on loopback.

#include "MapAnnotation.h"
#include "MapView.h"
#include "MapViewDelegate.h"
#include "NavigationController.h"
#include "NearLocationSource.h"
#include "NearViewController.h"
#include "SandboxFixture.h"
#include "TimerSource.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

const MapCoordinate kCityHall{37.566535, 126.977969};

class Pin : public MapAnnotation
{
public:
    Pin(MapCoordinate at, QString title)
        : m_at(at)
        , m_title(std::move(title))
    {
    }
    MapCoordinate coordinate() const override { return m_at; }
    QString title() const override { return m_title; }

private:
    MapCoordinate m_at;
    QString m_title;
};

class PictureDelegate : public MapViewDelegate
{
public:
    PictureDelegate()
        : m_picture(30, 30)
    {
        m_picture.fill(QColor(0x3a, 0x78, 0xc8));
    }
    std::unique_ptr<MapAnnotationView> viewForAnnotation(
        MapView *map, const std::shared_ptr<MapAnnotation> &annotation) override
    {
        auto view = map->dequeueReusableAnnotationViewWithIdentifier(QStringLiteral("MyIdentifier"));
        if (!view)
            view = std::make_unique<MapAnnotationView>(annotation, QStringLiteral("MyIdentifier"));
        view->setImage(m_picture);
        view->setCanShowCallout(true);
        return view;
    }

private:
    QPixmap m_picture;
};

template<typename Done>
bool waitFor(Done done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return done();
}

void BM_PanWith500Pins(benchmark::State &state)
{
    SandboxFixture sandbox(SandboxFixture::Seed::Empty);
    QTemporaryDir cache;
    MapView map(MapTileSource::fromConfig(sandbox.appConfig()), cache.path());
    PictureDelegate delegate;
    map.setDelegate(&delegate);
    map.resize(400, 556);
    map.setRegion({kCityHall, {0.1, 0.1}}, false);
    map.show();
    QList<std::shared_ptr<MapAnnotation>> pins;
    for (int i = 0; i < 500; ++i) {
        // A spiral filling the area in sight.
        const double turn = i * 0.61;
        const double reach = 0.0009 * std::sqrt(double(i)) * 2.2;
        pins.append(std::make_shared<Pin>(
            MapCoordinate{kCityHall.latitude + reach * std::sin(turn), kCityHall.longitude + reach * std::cos(turn)},
            QStringLiteral("author%1").arg(i)));
    }
    map.addAnnotations(pins);
    QImage frame(map.size(), QImage::Format_ARGB32_Premultiplied);
    // Tiles of the area panned over, fetched before timing.
    for (int warm = 0; warm < 2; ++warm) {
        map.render(&frame);
        waitFor(
            [&] { return map.tileLoader().requestsRunning() == 0 && map.tileLoader().requestsQueued() == 0; }, 10000);
        map.panBy(QPointF(-300, 0));
        map.render(&frame);
        waitFor(
            [&] { return map.tileLoader().requestsRunning() == 0 && map.tileLoader().requestsQueued() == 0; }, 10000);
        map.panBy(QPointF(300, 0));
    }
    int step = 0;
    for (auto _ : state) {
        // Back and forth over 300 pixels, 3 at a time.
        map.panBy(QPointF((step++ / 100) % 2 ? 3 : -3, 0));
        map.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["pins_in_sight"] = double(map.visibleAnnotationViews().size());
}
BENCHMARK(BM_PanWith500Pins)->Unit(benchmark::kMillisecond);

class FixedSource : public NearLocationSource
{
public:
    void startUpdatingLocation() override {}
    void stopUpdatingLocation() override {}
    void tell(const MapCoordinate &where) { deliver(where); }
};

void BM_FixToFirstPins(benchmark::State &state)
{
    SandboxFixture sandbox(SandboxFixture::Seed::Default);
    AppConfig::setCurrent(sandbox.appConfig());
    for (auto _ : state) {
        auto *root = new ViewController;
        NavigationController navigation(root);
        navigation.resize(400, 600);
        navigation.show();
        auto source = std::make_unique<FixedSource>();
        FixedSource *where = source.get();
        auto *screen = new NearViewController(TimerSource::system(), std::move(source));
        navigation.pushViewController(screen, false);
        waitFor([] { return false; }, 100);
        QElapsedTimer clock;
        clock.start();
        where->tell(kCityHall);
        const bool pinned = waitFor([screen] { return screen->myMapView()->annotationCount() > 0; }, 30000);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!pinned)
            state.SkipWithError("no pins within 30 seconds");
        state.counters["pins_first_batch"] = screen->myMapView()->annotationCount();
    }
}
BENCHMARK(BM_FixToFirstPins)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ViewController::setAnimationsEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
