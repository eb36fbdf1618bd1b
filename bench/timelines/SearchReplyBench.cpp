// Run: QT_QPA_PLATFORM=offscreen QUILLPOST_HOME=$(mktemp -d) bench_search_reply
//
// BM_SearchReplyToPaintedRows: a search reply of 100 results (the bytes the
// search host sends) parsed into records, handed to the search screen as
// its first reply, and the screen with its first rows painted into an
// image: from reply to painted rows.
// BM_ParseOnly: the parsing alone, the floor of the above.

#include "ReplyParser.h"
#include "SearchViewController.h"
#include "TableView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

QByteArray searchReply(int results)
{
    QByteArray body = "{\"results\":[";
    for (int i = 0; i < results; ++i) {
        if (i)
            body += ',';
        const QByteArray author = "user" + QByteArray::number(i % 40);
        body += "{\"id\":" + QByteArray::number(9000000 - i) + ",\"text\":\"Result number " + QByteArray::number(i)
            + " about the weather, the trains and #tea http://example.com/" + QByteArray::number(i)
            + "\",\"created_at\":\"Mon, 01 Mar 2010 00:00:00 +0000\",\"from_user\":\"" + author
            + "\",\"profile_image_url\":\"http://127.0.0.1:1/" + author + ".png\",\"source\":\"web\"}";
    }
    body += "],\"max_id\":9000000,\"query\":\"%23tea\",\"page\":1,\"results_per_page\":100}";
    return body;
}

void BM_SearchReplyToPaintedRows(benchmark::State &state)
{
    const QByteArray body = searchReply(100);
    SearchViewController screen;
    screen.resize(400, 600);
    screen.show();
    QApplication::processEvents();
    QImage image(screen.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Each round is a first reply again: the list is replaced.
        screen.feed().prepare(false);
        const ReplyParseResult parsed = parseReply(body, RequestSearch, ResponseSearch);
        screen.feed().searchResultsReceived(parsed.records, QStringLiteral("reply"));
        QPainter painter(&image);
        screen.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    if (screen.receivedStatuses().size() != 100)
        state.SkipWithError("the screen did not show 100 results");
}
BENCHMARK(BM_SearchReplyToPaintedRows)->Unit(benchmark::kMillisecond);

void BM_ParseOnly(benchmark::State &state)
{
    const QByteArray body = searchReply(100);
    for (auto _ : state) {
        const ReplyParseResult parsed = parseReply(body, RequestSearch, ResponseSearch);
        benchmark::DoNotOptimize(parsed.records.size());
    }
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
