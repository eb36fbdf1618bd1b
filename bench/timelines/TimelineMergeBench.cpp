// Run: QT_QPA_PLATFORM=offscreen QUILLPOST_HOME=$(mktemp -d) bench_timeline_merge
//
// A Refresh reply of 200 new entries handed to a Home screen that shows a
// list of N entries (the table laid out, the cache file kept), on the
// window's thread: the reply's handling and the event loop's next turn
// (painting the rows on screen). Against the floor: the join of the same
// page and list by sorting both by id, as the list was joined when these
// figures were first taken.
//
// BM_JoinBySorting/N: the floor.
// BM_JoinById/N: the join the list uses now (the page goes in at one end).
// BM_MergeReply/N: the whole reply on the window's thread.
// BM_CachedListMemory: heap memory of 20,000 cached entries read into a Home
//   screen whole and laid out with real heights, per entry.

#include "AccountShell.h"
#include "BenchResults.h"
#include "HomeViewController.h"
#include "ProfileImageCache.h"
#include "ProfileImageFetcher.h"
#include "SettingsStore.h"
#include "TableView.h"
#include "TimelineCache.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <malloc.h>

namespace {

constexpr int kPage = 200;

class BenchShell : public AccountShell
{
public:
    QString username() const override { return QStringLiteral("alice"); }
};

// The Home screen whose requests go nowhere: the benchmark hands it the
// replies.
class QuietHome : public HomeViewController
{
protected:
    void requestFirstLoad(ServiceClient &) override {}
    void requestRefresh(ServiceClient &, qint64) override {}
    QString requestGapFill(ServiceClient &, int) override { return QString(); }
    void requestLoadMore(ServiceClient &, qint64) override {}
};

// Entries shaped as the service sends them (the cache's records), newest
// first, ids from `newest` down; 200 authors.
QVariantList entries(int count, qint64 newest)
{
    QVariantList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString author = QStringLiteral("user%1").arg(i % 200);
        list.append(QVariantMap{{QStringLiteral("id"), qint64(newest - i)},
            {QStringLiteral("text"),
                QStringLiteral("Entry %1: three meetings before lunch, send help #seoul http://example.com/%1").arg(i)},
            {QStringLiteral("created_at"), qint64(1797300000 - i * 60)},
            {QStringLiteral("source"), QStringLiteral("web")}, {QStringLiteral("favorited"), false},
            {QStringLiteral("user"),
                QVariantMap{{QStringLiteral("screen_name"), author}, {QStringLiteral("name"), author},
                    {QStringLiteral("profile_image_url"), QStringLiteral("http://127.0.0.1:1/%1.png").arg(author)}}}});
    }
    return list;
}

constexpr qint64 kListNewest = 5000000000LL;

void BM_JoinBySorting(benchmark::State &state)
{
    const QVariantList list = entries(int(state.range(0)), kListNewest);
    const QVariantList page = entries(kPage, kListNewest + kPage);
    for (auto _ : state)
        benchmark::DoNotOptimize(TimelineFeed::mergeBySorting(list, page));
}
BENCHMARK(BM_JoinBySorting)->Arg(10000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_JoinById(benchmark::State &state)
{
    const QVariantList list = entries(int(state.range(0)), kListNewest);
    const QVariantList page = entries(kPage, kListNewest + kPage);
    for (auto _ : state)
        benchmark::DoNotOptimize(TimelineFeed::mergeById(list, page));
}
BENCHMARK(BM_JoinById)->Arg(10000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_MergeReply(benchmark::State &state)
{
    BenchShell shell;
    const QVariantList list = entries(int(state.range(0)), kListNewest);
    const QVariantList page = entries(kPage, kListNewest + kPage);
    const QString sinceKey = QStringLiteral("homeSinceIDalice");
    QuietHome screen;
    screen.setTwitterController(&shell);
    screen.resize(320, 480);
    screen.ensureViewLoaded();
    screen.show();
    // Pictures are not fetched: every address is refused at once.
    screen.setPictureCache(std::make_shared<ProfileImageCache>());
    screen.feed().setAccountName(shell.username());
    screen.feed().prepare();
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        // The list shown and laid out, the since id at its newest entry, the
        // screen waiting for a Refresh.
        TimelineCache::flushAll();
        SettingsStore::standard().setObject(QString::number(kListNewest), sinceKey);
        screen.setReceivedStatuses(list);
        screen.reloadVisibleRows();
        screen.myView()->show();
        screen.myView()->setContentOffset(QPoint(0, 50));
        screen.clearBadge();
        screen.refreshTweet();
        QApplication::processEvents();
        state.ResumeTiming();

        screen.statusesReceived(page, QStringLiteral("refresh"));
        QApplication::processEvents();
    }
    TimelineCache::flushAll();
    if (screen.receivedStatuses().size() != list.size() + kPage)
        state.SkipWithError("the page did not join the list");
}
BENCHMARK(BM_MergeReply)->Arg(10000)->Arg(20200)->Arg(50000)->Iterations(15)->Unit(benchmark::kMillisecond);

// Bytes of the heap in use (what the process holds, whatever the heap kept
// from earlier benchmarks for reuse).
double heapInUse()
{
    return double(mallinfo2().uordblks);
}

void BM_CachedListMemory(benchmark::State &state)
{
    constexpr int kEntries = 20000;
    BenchShell shell;
    for (auto _ : state) {
        HomeViewController screen;
        screen.setTwitterController(&shell);
        screen.resize(320, 480);
        screen.show();
        QApplication::processEvents();
        const QString path = screen.cacheFilePath();
        TimelineCache(path).save(entries(kEntries, kListNewest));
        const double before = heapInUse();
        screen.loadStatus();
        screen.feed().loadRestOfCache();
        screen.myView()->measureEstimatedRows();
        QApplication::processEvents();
        const double after = heapInUse();
        state.counters["KiB_per_entry"] = (after - before) / 1024 / kEntries;
        state.counters["file_bytes_per_entry"] = double(QFileInfo(path).size()) / kEntries;
        if (screen.receivedStatuses().size() != kEntries)
            state.SkipWithError("the cache was not read whole");
    }
}
BENCHMARK(BM_CachedListMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto cpu = [&](const char *name) { return reporter.times(name).cpu * 1e3; };
    const auto wall = [&](const char *name) { return reporter.times(name).real * 1e3; };
    if (reporter.has("BM_MergeReply/10000/iterations:15") && reporter.has("BM_JoinBySorting/10000")) {
        const double merge = cpu("BM_MergeReply/10000/iterations:15");
        const double join = cpu("BM_JoinBySorting/10000");
        bench::recordRow("merging 200 new entries into 10,000, vs the join by sorting",
            bench::format("%.2f", merge / join), "at most 3",
            bench::format("main-thread CPU %.2f ms", merge)
                + bench::format(" (wall %.2f ms)", wall("BM_MergeReply/10000/iterations:15"))
                + bench::format(" vs %.2f ms; the join by id now ", join)
                + bench::format("%.3f ms", cpu("BM_JoinById/10000")));
    }
    if (reporter.has("BM_MergeReply/50000/iterations:15") && reporter.has("BM_MergeReply/10000/iterations:15")) {
        const double at10 = cpu("BM_MergeReply/10000/iterations:15");
        bench::recordRow("the same merge at 50,000 entries vs at 10,000",
            bench::format("%.2f", cpu("BM_MergeReply/50000/iterations:15") / at10), "at most 2",
            bench::format("20,200 entries: %.2f ms", cpu("BM_MergeReply/20200/iterations:15"))
                + bench::format(", 50,000: %.2f ms", cpu("BM_MergeReply/50000/iterations:15"))
                + bench::format(" (CPU); 10,000: %.2f ms", at10));
    }
    if (reporter.has("BM_CachedListMemory/iterations:1"))
        bench::recordRow("memory of a cached list read whole, per entry",
            bench::format("%.2f KiB", reporter.counter("BM_CachedListMemory/iterations:1", "KiB_per_entry")),
            "(was 2.2 KiB)",
            bench::format("the file holds %.0f B per entry; 20,000 entries, real heights",
                reporter.counter("BM_CachedListMemory/iterations:1", "file_bytes_per_entry")));
    ProfileImageFetcher::cancelAll();
    benchmark::Shutdown();
    return 0;
}
