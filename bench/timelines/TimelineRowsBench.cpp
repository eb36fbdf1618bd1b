// Run: QT_QPA_PLATFORM=offscreen QUILLPOST_HOME=$(mktemp -d) bench_timeline_rows
//
// BM_BareFontMetrics: the measuring calls alone for 1,000 entry texts.
// BM_HeightsAndFirstScreen: the Home screen given the same 1,000 entries:
//   reloadData, the first screen of rows filled and painted into an image,
//   and the real heights of all the other rows.
// BM_ResidentMemory: resident memory of the empty window, then with 1,000
//   entries and 200 pictures held (reported as counters, in KiB).

#include "AccountShell.h"
#include "HomeViewController.h"
#include "ProfileImageCache.h"
#include "TableView.h"
#include "TimelineRowHeight.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// Only the user name is overridden; each benchmark hands the same shell to a fresh Home screen
// through setTwitterController.
class BenchShell : public AccountShell
{
public:
    QString username() const override { return QStringLiteral("alice"); }
};

// Builds entry i's text from the 25 words below: 6 + (i*7) % 22 words, so lengths run from 6 to 27
// (i = 3 gives 27, i = 4 gives 12), word w being words[(i*13 + w*5) % 25]; the trailing " #i"
// keeps each text distinct, and the same i always gives the same text.
QString entryText(int i)
{
    static const QStringList words
        = QStringLiteral("the quick brown fox jumps over a lazy dog while trains run late and bread costs more than "
                         "it did last week http://example.com/a/long/link #tag @bob")
              .split(QLatin1Char(' '));
    QString text;
    const int length = 6 + (i * 7) % 22;
    for (int w = 0; w < length; ++w) {
        if (w)
            text += QLatin1Char(' ');
        text += words.at((i * 13 + w * 5) % words.size());
    }
    return text + QStringLiteral(" #%1").arg(i);
}

// Entries in the service's shape, newest first: ids fall from 1000000 + count down to 1000001, and
// authors cycle through user0 to user199, so with 1,000 entries each author appears five times.
QVariantList entries(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i) {
        const QString author = QStringLiteral("user%1").arg(i % 200);
        list.append(QVariantMap{{QStringLiteral("id"), qint64(1000000 + count - i)},
            {QStringLiteral("text"), entryText(i)}, {QStringLiteral("created_at"), qint64(1267401600 + i)},
            {QStringLiteral("user"),
                QVariantMap{{QStringLiteral("screen_name"), author},
                    {QStringLiteral("profile_image_url"), QStringLiteral("http://127.0.0.1:1/%1.png").arg(author)}}}});
    }
    return list;
}

void BM_BareFontMetrics(benchmark::State &state)
{
    const QVariantList list = entries(1000);
    const QFont font = TimelineRowHeight::textFont(QStringLiteral("Small"));
    for (auto _ : state) {
        // A fresh metrics object each pass, as the engine's cache is dropped.
        const QFontMetrics metrics(font);
        int total = 0;
        for (const QVariant &entry : list) {
            const QVariantMap map = entry.toMap();
            const QString text = map.value(QStringLiteral("text")).toString() + QLatin1Char('\n')
                + map.value(QStringLiteral("user")).toMap().value(QStringLiteral("screen_name")).toString();
            // Wraps at 210 pixels (the 320-pixel screen less 110) and sums the heights so that
            // DoNotOptimize keeps the work.
            total += metrics.boundingRect(QRect(0, 0, 320 - 110, 20000), Qt::TextWordWrap, text).height();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_BareFontMetrics)->Unit(benchmark::kMillisecond);

void BM_HeightsAndFirstScreen(benchmark::State &state)
{
    BenchShell shell;
    const QVariantList list = entries(1000);
    QImage canvas(320, 480, QImage::Format_ARGB32_Premultiplied);
    // Each pass builds its screen with timing paused, but the screen's destruction at the end of
    // the pass falls inside the timed part.
    for (auto _ : state) {
        state.PauseTiming();
        HomeViewController screen; // a fresh screen: no heights measured yet
        screen.setTwitterController(&shell);
        screen.resize(320, 480);
        screen.ensureViewLoaded();
        screen.myView()->show();
        screen.show();
        QApplication::processEvents();
        screen.setReceivedStatuses(list);
        state.ResumeTiming();

        screen.myView()->reloadData();
        screen.myView()->setContentOffset(QPoint(0, 50));
        // Paints into the one 320x480 canvas made before the loop, so its allocation is not timed.
        screen.render(&canvas);
        // The rows below the first screen start with an estimate; all 1,000
        // real heights are part of what is measured here.
        screen.myView()->measureEstimatedRows();
    }
}
BENCHMARK(BM_HeightsAndFirstScreen)->Unit(benchmark::kMillisecond);

// Reads the VmRSS line of /proc/self/status, e.g. "VmRSS:    51234 kB": dropping the six-character
// label, trimming and taking the first word gives 51234. Returns -1 where the file cannot be
// opened or holds no such line.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

void BM_ResidentMemory(benchmark::State &state)
{
    BenchShell shell;
    for (auto _ : state) {
        HomeViewController screen;
        screen.setTwitterController(&shell);
        screen.resize(320, 480);
        screen.show();
        QApplication::processEvents();
        // Taken after the first show and event pass, so the empty figure includes the window's own
        // setup.
        const long empty = residentKiB();

        auto pictures = std::make_shared<ProfileImageCache>();
        // The pictures are keyed user0 to user199, the authors of entries(); each is 48x48 at four
        // bytes a pixel, 9,216 bytes apiece and 1,800 KiB for all 200, part of the difference
        // reported.
        for (int i = 0; i < 200; ++i) {
            QImage picture(48, 48, QImage::Format_ARGB32_Premultiplied);
            picture.fill(QColor::fromHsv(i, 160, 200));
            pictures->insert(QStringLiteral("user%1").arg(i), picture);
        }
        screen.setPictureCache(pictures);
        screen.setReceivedStatuses(entries(1000));
        screen.ensureViewLoaded();
        screen.myView()->show();
        screen.myView()->reloadData();
        QApplication::processEvents();
        const long full = residentKiB();
        state.counters["empty_window_KiB"] = double(empty);
        state.counters["full_list_KiB"] = double(full);
        state.counters["difference_KiB"] = double(full - empty);
    }
}
// One iteration: the counters are a single snapshot, and a second pass would start with whatever
// the first left resident.
BENCHMARK(BM_ResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The platform is set before QApplication is made, since the plugin is chosen at construction:
    // offscreen unless the caller already named one.
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
