/*
 * Checks the home timeline screen's rows end to end: a HomeViewController receives status maps
 * built by status(), and each test reads back the cells and heights it produces. Expected heights
 * come from measured(), the same word-wrapped measurement in the row's font. The fixture members
 * are built in declaration order, so TimelineTestHome resets the home folder and stores before the
 * shell and screen exist, and SetUp shows and loads the view before any row is asked for. Free
 * tests cover the line-fitting helpers, merging timeline pages by id, clipping profile picture
 * corners, and the picture fetcher's de-duplication, cancelling, reuse across screens and
 * back-off.
 */
#include "TimelineTesting.h"

#include "HomeViewController.h"
#include "MentionCell.h"
#include "MessageCell.h"
#include "MyCell.h"
#include "ProfileImageCache.h"
#include "ProfileImageFetcher.h"
#include "SandboxFixture.h"
#include "TabBarItem.h"
#include "TableView.h"
#include "TimelineCell.h"
#include "TimelineRowHeight.h"
#include "favoriteCell.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTcpServer>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

// Builds one status map the way the screen receives it. id and created_at are always set. text is
// added only for a valid QVariant, so an invalid QVariant gives an entry with no text key, while a
// QVariant holding nullptr still adds the key. The user map with screen_name is added only for a
// non-empty author. createdAt is in seconds since the epoch, which the UTC date check below relies
// on.
QVariantMap status(qint64 id, const QVariant &text, const QString &author = QString(), qint64 createdAt = 0)
{
    QVariantMap entry{{QStringLiteral("id"), id}, {QStringLiteral("created_at"), createdAt}};
    if (text.isValid())
        entry.insert(QStringLiteral("text"), text);
    if (!author.isEmpty())
        entry.insert(QStringLiteral("user"), QVariantMap{{QStringLiteral("screen_name"), author}});
    return entry;
}

// The bare measurement the row height is made of: the text in the font the
// row paints it in, wrapped to the row's text column.
int measured(const QString &text, int pixelSize, int width)
{
    // Only pixel size 13 is measured in Helvetica; every other size uses the application's default
    // font with the size applied.
    QFont font = pixelSize == 13 ? QFont(QStringLiteral("Helvetica")) : QGuiApplication::font();
    font.setPixelSize(pixelSize);
    // The bound is the width less 110 and 20000 high, so only the width makes lines wrap. For
    // example, a viewport 300 wide wraps the text at 190 pixels, and the result is the height of
    // all wrapped lines.
    return QFontMetrics(font).boundingRect(QRect(0, 0, width - 110, 20000), Qt::TextWordWrap, text).height();
}

// Used as the text that wraps, so row heights depend on both the width and the font size.
const QString kLong = QStringLiteral("A rather long entry that goes on and on about the weather, the trains, "
                                     "the price of bread and whatever else comes to mind on a slow afternoon.");

} // namespace

// Members are built top to bottom and destroyed in reverse. home wipes the stores first, and shell
// is built before the screen that keeps a pointer to it, so shell outlives the screen.
class TimelineRowsTest : public ::testing::Test
{
protected:
    TimelineTestHome home;
    FakeShell shell{QStringLiteral("alice")};
    HomeViewController screen;

    void SetUp() override
    {
        screen.setTwitterController(&shell);
        screen.resize(320, 480);
        screen.show();
        // ensureViewLoaded creates the table before myView() is used, and the short event pass
        // lets show and resize settle so that width() reads the final viewport width.
        screen.ensureViewLoaded();
        screen.myView()->show();
        TestEnvironment::processEventsFor(10);
    }
    TableView *table() { return screen.myView(); }
    int width() { return table()->viewport()->width(); }
    // Asks the screen, as the table's data source, for the cell of section 1 row r. qobject_cast
    // gives null if that cell is not a MyCell.
    MyCell *row(int r) { return qobject_cast<MyCell *>(screen.cellForRowAtIndexPath(table(), IndexPath{1, r})); }
    // Timeline rows live in section 1. Sections 0 and 2 hold the fixed rows checked in the first
    // test.
    int height(int r) { return screen.heightForRowAtIndexPath(table(), IndexPath{1, r}); }
};

TEST_F(TimelineRowsTest, FillsNameTextAndTimeInUtcAndMeasuresTheRow)
{
    // The author name becomes a second measured line under the text, which is why "Hi\nbob" is
    // measured below.
    screen.setReceivedStatuses({status(1, QStringLiteral("Hi"), QStringLiteral("bob"), 1267401600)});
    MyCell *cell = row(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), QStringLiteral("MyCell"));
    EXPECT_EQ(cell->cellName(), QStringLiteral("bob"));
    EXPECT_EQ(cell->cellTweet(), QStringLiteral("Hi"));
    EXPECT_EQ(cell->cellDate(), QStringLiteral("2010-03-01 00:00:00"));
    EXPECT_TRUE(cell->cellImage().isNull()); // not fetched yet
    // Height rule: 36, plus the wrapped height of the text with the author on its own line, plus
    // 1. For example, if "Hi\nbob" measures 32 pixels high, the row is 36 + 32 + 1 = 69.
    const int expected = 36 + measured(QStringLiteral("Hi\nbob"), 13, width()) + 1;
    EXPECT_EQ(height(0), expected);
    EXPECT_GE(height(0), 30);
    // The rows in sections 0 and 2 have fixed heights that do not depend on the entries: 51 above
    // the timeline and 52 below it.
    EXPECT_EQ(screen.heightForRowAtIndexPath(table(), IndexPath{0, 0}), 51);
    EXPECT_EQ(screen.heightForRowAtIndexPath(table(), IndexPath{2, 0}), 52);
}

TEST_F(TimelineRowsTest, HeightRuleCases)
{
    const struct
    {
        const char *name;
        QVariantMap entry;
        const char *fontSize; // nullptr: setting missing
        int expected; // -1: computed from the measuring text below
        QString measuringText;
        int pixelSize;
    } cases[] = {
        {"author without text", status(1, QVariant(), QStringLiteral("bob")), nullptr, 45, {}, 0},
        {"null text", status(1, QVariant::fromValue(nullptr), QStringLiteral("bob")), nullptr, 45, {}, 0},
        {"no author: fifteen spaces", status(1, kLong), nullptr, -1, kLong + QStringLiteral("\n               "), 13},
        {"small", status(1, kLong, QStringLiteral("bob")), "Small", -1, kLong + QStringLiteral("\nbob"), 13},
        {"unknown size measures as small", status(1, kLong, QStringLiteral("bob")), "Huge", -1,
            kLong + QStringLiteral("\nbob"), 13},
        {"medium", status(1, kLong, QStringLiteral("bob")), "Medium", -1, kLong + QStringLiteral("\nbob"), 16},
        {"large", status(1, kLong, QStringLiteral("bob")), "Large", -1, kLong + QStringLiteral("\nbob"), 20},
    };
    // Each case sets or removes the fontSize setting before refilling the screen. The height of
    // row 0 reads the setting when it is asked, so no case depends on the one before.
    for (const auto &c : cases) {
        if (c.fontSize)
            SettingsStore::standard().setObject(QString::fromLatin1(c.fontSize), QStringLiteral("fontSize"));
        else
            SettingsStore::standard().removeObjectForKey(QStringLiteral("fontSize"));
        screen.setReceivedStatuses({c.entry});
        // A fixed expected value of 45 covers entries without text, whether the key is absent or
        // null. Otherwise the measuring text copies how the row joins text and author; with no
        // author it adds a line of fifteen spaces. An unknown size name such as Huge is measured
        // at 13, like Small.
        const int expected = c.expected >= 0 ? c.expected : 36 + measured(c.measuringText, c.pixelSize, width()) + 1;
        EXPECT_EQ(height(0), expected) << c.name;
    }
    // Bigger fonts make taller rows.
    SettingsStore::standard().setObject(QStringLiteral("Small"), QStringLiteral("fontSize"));
    // Only the setting changes between the two readings. The entries are not refilled, so the
    // second height shows that the setting is read anew at measure time.
    screen.setReceivedStatuses({status(1, kLong, QStringLiteral("bob"))});
    const int small = height(0);
    SettingsStore::standard().setObject(QStringLiteral("Large"), QStringLiteral("fontSize"));
    EXPECT_GT(height(0), small);
}

// A long list starts with guessed heights below the first screen; once the
// window is idle every row stands at the height of the rule, and a guess
// never stands in for a measured height later.
TEST_F(TimelineRowsTest, ALongListEndsWithEveryRowAtItsMeasuredHeight)
{
    QVariantList list;
    // Text lengths step by 37 modulo 150, plus 2, so they range from 2 to 151 characters. Row 0
    // gets 2, row 1 gets 39, row 4 gets 150 and row 5 gets 37, which gives neighbouring rows
    // different line counts. Authors repeat every seven rows.
    for (int i = 0; i < 200; ++i)
        list.append(status(1000 - i, kLong.left(2 + (i * 37) % 150), QStringLiteral("user%1").arg(i % 7)));
    // The screen is its own window here, so rows follow the viewport's
    // width: keep it from changing when the list grows a scroll bar.
    table()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    screen.setReceivedStatuses(list);
    table()->reloadData();
    // Straight after the reload some rows still carry guessed heights. waitUntil lets idle-time
    // measuring replace all of them, and the assert fails if the count never reaches zero.
    EXPECT_GT(table()->estimatedRowCount(), 0);
    ASSERT_TRUE(TestEnvironment::waitUntil([this] { return table()->estimatedRowCount() == 0; }));

    const int width = this->width();
    for (int i = 0; i < 200; ++i) {
        const QVariantMap entry = list.at(i).toMap();
        const QString text = entry.value(QStringLiteral("text")).toString() + QStringLiteral("\nuser%1").arg(i % 7);
        // The table's laid-out rect for each row must match the rule, so one guessed height left
        // on any row fails the loop and names that row.
        const int expected = std::max(36 + measured(text, 13, width), 29) + 1;
        ASSERT_EQ(table()->rectForRowAtIndexPath(IndexPath{1, i}).height(), expected) << "row " << i;
    }
    // The content ends exactly at the bottom of section 2's first row, so no space is reserved
    // beyond the rows' laid-out heights.
    EXPECT_EQ(table()->contentSize().height(), table()->rectForRowAtIndexPath(IndexPath{2, 0}).bottom() + 1);
}

TEST_F(TimelineRowsTest, AWiderWindowMakesLowerRows)
{
    screen.setReceivedStatuses({status(1, kLong, QStringLiteral("bob"))});
    const int upright = height(0);
    // Swapping to 480 by 320 widens the viewport, so the long text wraps into fewer lines. The
    // event pass lets the resize reach the viewport before the height is read again at the new
    // width().
    screen.resize(480, 320);
    TestEnvironment::processEventsFor(20);
    const int landscape = height(0);
    EXPECT_LT(landscape, upright);
    EXPECT_EQ(landscape, 36 + measured(kLong + QStringLiteral("\nbob"), 13, width()) + 1);
}

// Whatever the text, the font setting and the width, a row is tall enough
// for every line of the text it paints, above the time line.
TEST_F(TimelineRowsTest, EveryRowHoldsAllOfItsText)
{
    QVariantList list;
    for (int i = 0; i < 60; ++i) {
        // Texts grow by 4 characters per row, from 12 at row 0 to 248 at row 59. They are cut from
        // two copies of the long text joined by a space, so later rows need more lines.
        const QString text = (kLong + QLatin1Char(' ') + kLong).left(12 + i * 4);
        list.append(status(1000 - i, text, QStringLiteral("someone%1").arg(i % 5)));
    }
    screen.setReceivedStatuses(list);
    // Nine combinations of font size and window width. The setting is written before the resize,
    // so the relayout after the event pass already uses it.
    for (const char *fontSize : {"Small", "Medium", "Large"}) {
        for (const int windowWidth : {320, 400, 555}) {
            SettingsStore::standard().setObject(QString::fromLatin1(fontSize), QStringLiteral("fontSize"));
            screen.resize(windowWidth, 480);
            TestEnvironment::processEventsFor(20);
            const int rowWidth = table()->viewport()->width();
            for (int r = 0; r < list.size(); ++r) {
                MyCell *cell = row(r);
                const int rowHeight = height(r);
                // The text column that the row paints into at this height. The cell's text,
                // measured in the cell's own font and wrapped at the column width, must fit inside
                // the column's height.
                const QRect column = TimelineCell::textRect(rowWidth, rowHeight);
                const QRect needed
                    = QFontMetrics(cell->textFont())
                          .boundingRect(QRect(0, 0, column.width(), 20000), Qt::TextWordWrap, cell->cellTweet());
                ASSERT_LE(needed.height(), column.height())
                    << fontSize << " at " << windowWidth << ", row " << r << ": " << cell->cellTweet().toStdString();
            }
        }
    }
}

// A row shows its text's lines whole: in rows of the home timeline's rule
// and of the tighter one of the public timeline and the near-by list, in
// every font size, the lines shown reach down to the last line's
// descenders and never into the time line.
TEST(TimelineRowText, EveryLineIsShownWholeDescendersIncluded)
{
    const int width = 400;
    for (const char *fontSize : {"Small", "Medium", "Large"}) {
        const QFont font = TimelineRowHeight::textFont(QString::fromLatin1(fontSize));
        const QFontMetrics metrics(font);
        // Both base heights are checked: kBase, used by the home rule, and the tighter
        // kPublicBase.
        for (const int base : {TimelineRowHeight::kBase, TimelineRowHeight::kPublicBase}) {
            QString text = QStringLiteral("gypsy jugs");
            // Each pass adds another line, from one to six, of words whose g, y, p and j reach
            // below the baseline, so a clipped descender shows up as a shortfall.
            for (int lines = 1; lines <= 6; ++lines, text += QStringLiteral("\ngypsy jugs")) {
                SCOPED_TRACE(
                    std::string(fontSize) + ", base " + std::to_string(base) + ", lines " + std::to_string(lines));
                const QRect bound(0, 0, width - TimelineRowHeight::kColumnInset, TimelineRowHeight::kBound);
                // The row is sized the way the rule does it: the text plus an author line, the
                // base and 1. The column then has room for the text lines above the time line.
                const int rowHeight
                    = base + metrics.boundingRect(bound, Qt::TextWordWrap, text + QStringLiteral("\nbob")).height() + 1;
                const QRect column = TimelineCell::textRect(width, rowHeight);
                // wholeLinesHeight gives the height that whole lines of the font fill within the
                // column. It must cover the text's own wrapped height and still fit inside the
                // column.
                const int shown = TimelineCell::wholeLinesHeight(font, column.height());
                EXPECT_GE(shown, metrics.boundingRect(bound, Qt::TextWordWrap, text).height());
                EXPECT_LE(shown, column.height());
            }
        }
    }
}

TEST_F(TimelineRowsTest, FontSettingIsStoredOnFirstFillAndAppliedToTheText)
{
    screen.setReceivedStatuses({status(1, QStringLiteral("Hi"), QStringLiteral("bob"))});
    // Handing over the entries does not write the setting. Filling the first row does, storing
    // Small and drawing the text at 13 pixels.
    ASSERT_FALSE(SettingsStore::standard().contains(QStringLiteral("fontSize")));
    EXPECT_EQ(row(0)->textFont().pixelSize(), 13);
    EXPECT_EQ(SettingsStore::standard().stringForKey(QStringLiteral("fontSize")), QStringLiteral("Small"));

    SettingsStore::standard().setObject(QStringLiteral("Medium"), QStringLiteral("fontSize"));
    // Each fill reads the setting again, so a cell follows every change: Medium gives 16 pixels
    // and Large gives 20.
    EXPECT_EQ(row(0)->textFont().pixelSize(), 16);
    SettingsStore::standard().setObject(QStringLiteral("Large"), QStringLiteral("fontSize"));
    EXPECT_EQ(row(0)->textFont().pixelSize(), 20);
    // Back to small: a reused row does not keep the bigger font.
    SettingsStore::standard().setObject(QStringLiteral("Small"), QStringLiteral("fontSize"));
    EXPECT_EQ(row(0)->textFont().pixelSize(), 13);
}

TEST_F(TimelineRowsTest, NewEntryColourFollowsTheBadge)
{
    QVariantList list;
    for (int i = 0; i < 6; ++i)
        list.append(status(100 - i, QStringLiteral("entry"), QStringLiteral("bob")));
    screen.setReceivedStatuses(list);
    // The colour of entries counted as new. Every other row stays white.
    const QColor fresh = QColor::fromRgbF(0.5f, 0.98f, 0.84f, 0.8f);
    const QColor normal(Qt::white);

    // Nothing was counted here, so every entry is newer than the since id:
    // a badge colours them all, no badge none. Which rows a count colours
    // is tested against the service (HomeTimelineTest, MessagesTest).
    const struct
    {
        QString badge;
        int newRows;
    } cases[] = {{QStringLiteral("200+"), 6}, {QString(), 0}, {QStringLiteral("40"), 6}};
    // Only the badge changes between passes, and every row is filled again for each pass. A
    // non-empty badge such as "200+" or "40" colours all six rows; an empty badge colours none.
    for (const auto &c : cases) {
        screen.tabBarItem()->setBadgeValue(c.badge);
        for (int r = 0; r < list.size(); ++r)
            EXPECT_EQ(row(r)->textColour(), r < c.newRows ? fresh : normal)
                << "badge " << c.badge.toStdString() << " row " << r;
    }
}

TEST_F(TimelineRowsTest, ChoosingARowHighlightsItForASecondAndReportsTheRecord)
{
    const QVariantMap entry = status(5, QStringLiteral("Hi"), QStringLiteral("bob"));
    screen.setReceivedStatuses({entry});
    // The reload and a short event pass put the cell on the table, so the press state is read from
    // the table's own cell rather than from one made for the query.
    table()->reloadData();
    TestEnvironment::processEventsFor(10);
    auto *cell = qobject_cast<MyCell *>(table()->cellForRowAtIndexPath(IndexPath{1, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->cellUp().cacheKey(), TimelineCell::artwork(QStringLiteral("the_black")).cacheKey());

    // rowChosen carries the entry map and the timeline's tag, here "home".
    QSignalSpy chosen(&screen, &TimelineViewController::rowChosen);
    screen.didSelectRowAtIndexPath(table(), IndexPath{1, 0});
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toMap(), entry);
    EXPECT_EQ(chosen.at(0).at(1).toString(), QStringLiteral("home"));
    EXPECT_EQ(screen.selectedDic(), entry);
    // The table's selection is cleared at once; the cell shows the press through its pressed
    // artwork instead.
    EXPECT_FALSE(table()->indexPathForSelectedRow().isValid());
    EXPECT_TRUE(cell->isShowingPressed());
    EXPECT_EQ(cell->cellUp().cacheKey(), TimelineCell::artwork(QStringLiteral("black_push_up")).cacheKey());

    // After 700 ms the pressed look still holds, and within a further second it returns to normal.
    // The highlight therefore lasts between 0.7 and 1.7 seconds.
    TestEnvironment::processEventsFor(700);
    EXPECT_TRUE(cell->isShowingPressed());
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return !cell->isShowingPressed(); }, 1000));
    EXPECT_EQ(cell->cellUp().cacheKey(), TimelineCell::artwork(QStringLiteral("the_black")).cacheKey());
}

TEST_F(TimelineRowsTest, EveryRowKindHasItsArtwork)
{
    MyCell home;
    MentionCell mention;
    MessageCell message;
    favoriteCell favorite;
    // The message cell's identifier is checked as "messageCell", beginning with a lower-case m, so
    // the comparison is on the exact string.
    const QList<std::pair<TimelineCell *, QString>> kinds{{&home, QStringLiteral("MyCell")},
        {&mention, QStringLiteral("MentionCell")}, {&message, QStringLiteral("messageCell")},
        {&favorite, QStringLiteral("favoriteCell")}};
    for (const auto &[cell, identifier] : kinds) {
        EXPECT_EQ(cell->reuseIdentifier(), identifier);
        EXPECT_FALSE(TimelineCell::artwork(cell->backgroundPictureName()).isNull()) << identifier.toStdString();
        EXPECT_FALSE(TimelineCell::artwork(cell->pressedPictureName()).isNull()) << identifier.toStdString();
        EXPECT_FALSE(cell->cellUp().isNull());
    }
    // Artwork names checked directly, besides the background and pressed names that the four cell
    // kinds report.
    for (const char *name : {"the_darkBlue", "darkBlue_up_push", "the_green", "green_up_push"})
        EXPECT_FALSE(TimelineCell::artwork(QString::fromLatin1(name)).isNull()) << name;
}

TEST(TimelineMerge, PagesMergeByIdNewestFirstWhateverTheirOrder)
{
    // Reads each id through entryId, so an id held as text compares as the same number as a
    // numeric id.
    auto ids = [](const QVariantList &list) {
        QList<qint64> out;
        for (const QVariant &e : list)
            out.append(TimelineViewController::entryId(e));
        return out;
    };
    auto page = [](std::initializer_list<qint64> ids) {
        QVariantList out;
        for (qint64 id : ids)
            out.append(QVariantMap{{QStringLiteral("id"), id}});
        return out;
    };
    const struct
    {
        const char *name;
        QVariantList list;
        QVariantList page;
        QList<qint64> expected;
    } cases[] = {
        {"newer page on top", page({5, 4}), page({8, 7, 6}), {8, 7, 6, 5, 4}},
        {"older page below", page({8, 7}), page({5, 4}), {8, 7, 5, 4}},
        {"gap-fill page between", page({30, 29, 10, 9}), page({20, 19}), {30, 29, 20, 19, 10, 9}},
        {"overlap kept once", page({9, 8, 7}), page({8, 7, 6}), {9, 8, 7, 6}},
        {"empty page", page({3, 2}), page({}), {3, 2}},
        {"into an empty list", page({}), page({2, 1}), {2, 1}},
        {"ids beyond 32 bits", page({5000000000LL}), page({5000000001LL}), {5000000001LL, 5000000000LL}},
        {"newer page out of order", page({5, 4}), page({6, 8, 7}), {8, 7, 6, 5, 4}},
        {"older page out of order", page({8, 7}), page({4, 5}), {8, 7, 5, 4}},
        {"page repeating an id", page({5, 4}), page({7, 7, 6}), {7, 6, 5, 4}},
        {"page straddling the list's newest", page({5, 4}), page({6, 5}), {6, 5, 4}},
    };
    // mergeById returns the union with each id once, newest first, whatever the order of either
    // input. For example, the gap-fill case places 20 and 19 between 29 and 10.
    for (const auto &c : cases)
        EXPECT_EQ(ids(TimelineViewController::mergeById(c.list, c.page)), c.expected) << c.name;

    // The page's copy of an entry replaces the held one.
    const QVariantList held{QVariantMap{{QStringLiteral("id"), qint64(1)}, {QStringLiteral("favorited"), false}}};
    const QVariantList fresh{QVariantMap{{QStringLiteral("id"), qint64(1)}, {QStringLiteral("favorited"), true}}};
    // On a shared id the whole map from the page wins, so favorited true replaces the held false.
    EXPECT_EQ(TimelineViewController::mergeById(held, fresh), fresh);
    // A text id compares as its number.
    const QVariantList textId{QVariantMap{{QStringLiteral("id"), QStringLiteral("12")}}};
    // The held id "12" is compared as the number 12, so it lands between 13 and 11.
    EXPECT_EQ(ids(TimelineViewController::mergeById(textId, page({13, 11}))), (QList<qint64>{13, 12, 11}));
}

TEST(ProfilePictures, CornersAreClippedAtRadiusFive)
{
    QImage square(48, 48, QImage::Format_RGB32);
    square.fill(Qt::red);
    const QImage clipped = ProfileImageFetcher::clipCorners(square);
    EXPECT_EQ(clipped.size(), square.size());
    EXPECT_TRUE(clipped.hasAlphaChannel());
    // The four corner pixels lie outside the rounded corners and become fully transparent. (5,0)
    // on the top edge and (0,24) on the left edge lie inside and stay opaque.
    for (const QPoint corner : {QPoint(0, 0), QPoint(47, 0), QPoint(0, 47), QPoint(47, 47)})
        EXPECT_EQ(qAlpha(clipped.pixel(corner)), 0) << corner.x() << "," << corner.y();
    EXPECT_EQ(qAlpha(clipped.pixel(24, 24)), 255);
    EXPECT_EQ(qAlpha(clipped.pixel(5, 0)), 255);
    EXPECT_EQ(qAlpha(clipped.pixel(0, 24)), 255);
}

TEST(ProfilePictures, OneFetchPerScreenNameAtATime)
{
    ProfileImageCache cache;
    // beginFetch returns true only when no fetch for that name is running and no image is held, so
    // a second call for bob while his fetch runs is refused.
    EXPECT_TRUE(cache.beginFetch(QStringLiteral("bob")));
    EXPECT_FALSE(cache.beginFetch(QStringLiteral("bob")));
    EXPECT_TRUE(cache.beginFetch(QStringLiteral("carol")));
    EXPECT_EQ(cache.fetchesRunning(), 2);
    cache.insert(QStringLiteral("bob"), QImage(4, 4, QImage::Format_ARGB32));
    // bob's fetch ends with an image inserted, so the name counts as held and later begins are
    // refused.
    cache.endFetch(QStringLiteral("bob"));
    // Held now: no second download.
    EXPECT_FALSE(cache.beginFetch(QStringLiteral("bob")));
    cache.endFetch(QStringLiteral("carol"));
    // A failed fetch may be tried again.
    EXPECT_TRUE(cache.beginFetch(QStringLiteral("carol")));
    // fetch starts nothing and returns false when the address is "not a url" or when the screen
    // name is empty.
    EXPECT_FALSE(ProfileImageFetcher::fetch(
        std::make_shared<ProfileImageCache>(), QStringLiteral("dave"), QStringLiteral("not a url")));
    EXPECT_FALSE(ProfileImageFetcher::fetch(
        std::make_shared<ProfileImageCache>(), QString(), QStringLiteral("http://127.0.0.1/x.png")));
}

// Quitting while picture hosts do not answer: the downloads under way end and
// the queued ones never start, instead of the process waiting for the
// transfer time-out of each.
TEST(ProfilePictures, CancelEndsDownloadsUnderWayAndQueued)
{
    QTcpServer silent; // accepts and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString address = QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort());
    auto cache = std::make_shared<ProfileImageCache>();
    // Three more authors than the pool has threads, so at least three downloads wait in the queue
    // while the rest block on the silent socket.
    const int authors = ProfileImageFetcher::pool().maxThreadCount() + 3;
    for (int i = 0; i < authors; ++i)
        ASSERT_TRUE(ProfileImageFetcher::fetch(cache, QStringLiteral("author%1").arg(i), address + QString::number(i)));
    // At least one download has connected before the cancel, so the cancel meets a transfer under
    // way as well as queued ones.
    ASSERT_TRUE(silent.waitForNewConnection(ProfileImageFetcher::kTimeoutMs));

    QElapsedTimer clock;
    clock.start();
    ProfileImageFetcher::cancelAll();
    // cancelAll must return in under half the fetcher's timeout and leave no running fetch and no
    // image in the cache.
    EXPECT_LT(clock.elapsed(), ProfileImageFetcher::kTimeoutMs / 2);
    EXPECT_EQ(cache->fetchesRunning(), 0);
    EXPECT_EQ(cache->count(), 0);

    // A cancel is not for good: a later fetch runs.
    ASSERT_TRUE(ProfileImageFetcher::fetch(cache, QStringLiteral("author0"), address + QStringLiteral("again")));
    ProfileImageFetcher::cancelAll();
    EXPECT_EQ(cache->fetchesRunning(), 0);
}

// A picture one screen has had serves the next screen that shows the same
// address at once: the host is asked once. Another address is asked.
TEST(ProfilePictures, APictureHadForOneScreenServesTheNextWithoutAsking)
{
    SandboxFixture sandbox(SandboxFixture::Seed::Empty);
    ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
    // Addresses remembered by earlier tests are cleared first, so the request counts start from a
    // fetcher that has seen neither address.
    ProfileImageFetcher::forgetAddresses();
    const QString host = sandbox.helperHost("profile_picture");
    auto url = [&](const QString &name) { return QStringLiteral("http://%1/avatars/%2_normal.png").arg(host, name); };
    auto asks = [&](const QString &name) {
        return sandbox.server().requestCount(("/avatars/" + name + "_normal.png").toStdString());
    };
    auto home = std::make_shared<ProfileImageCache>();
    ASSERT_TRUE(ProfileImageFetcher::fetch(home, QStringLiteral("ann"), url(QStringLiteral("ann"))));
    // waitForAll blocks until the pool's fetches end, so the image is in the cache when it is
    // checked.
    ProfileImageFetcher::waitForAll();
    ASSERT_FALSE(home->image(QStringLiteral("ann")).isNull());

    auto profile = std::make_shared<ProfileImageCache>();
    // A second cache asking for the same address gets the remembered image at once. fetch still
    // returns true, but nothing runs and the host is asked only once.
    EXPECT_TRUE(ProfileImageFetcher::fetch(profile, QStringLiteral("ann"), url(QStringLiteral("ann"))));
    // Held at once, before any fetch could have ended.
    EXPECT_EQ(profile->image(QStringLiteral("ann")), home->image(QStringLiteral("ann")));
    EXPECT_EQ(profile->fetchesRunning(), 0);
    EXPECT_EQ(asks(QStringLiteral("ann")), 1);

    EXPECT_TRUE(ProfileImageFetcher::fetch(profile, QStringLiteral("ben"), url(QStringLiteral("ben"))));
    ProfileImageFetcher::waitForAll();
    EXPECT_FALSE(profile->image(QStringLiteral("ben")).isNull());
    EXPECT_EQ(asks(QStringLiteral("ben")), 1);
    // Cleared again so that later tests do not start with ann's address remembered.
    ProfileImageFetcher::forgetAddresses();
}

// A picture host with missing pictures: the held ones are not asked again,
// and a missing one only once its back-off has passed, which then doubles.
TEST(ProfilePictures, MissingPicturesWaitOutTheirBackOff)
{
    SandboxFixture sandbox(SandboxFixture::Seed::Empty);
    ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
    ProfileImageFetcher::forgetAddresses();
    // The first back-off is cut to 400 ms so the test can wait it out; the 500 ms sleeps below are
    // timed against it.
    ProfileImageFetcher::setFirstRetryMs(400);
    const QString host = sandbox.helperHost("profile_picture");
    auto url = [&](const QString &name) { return QStringLiteral("http://%1/avatars/%2_normal.png").arg(host, name); };
    auto asks = [&](const QString &name) {
        return sandbox.server().requestCount(("/avatars/" + name + "_normal.png").toStdString());
    };
    const QStringList present{QStringLiteral("ann"), QStringLiteral("ben")};
    const QStringList missing{QStringLiteral("missing_cy"), QStringLiteral("missing_di")};
    auto cache = std::make_shared<ProfileImageCache>();
    // Asks for all four names into the same cache, waits for the fetches to end, and returns how
    // many fetches actually started.
    auto fetchAll = [&] {
        int started = 0;
        for (const QString &name : present + missing)
            started += ProfileImageFetcher::fetch(cache, name, url(name)) ? 1 : 0;
        ProfileImageFetcher::waitForAll();
        return started;
    };

    EXPECT_EQ(fetchAll(), 4);
    for (const QString &name : present) {
        EXPECT_FALSE(cache->image(name).isNull()) << name.toStdString();
        // Fetched pictures are held at 48 by 48.
        EXPECT_EQ(cache->image(name).size(), QSize(48, 48));
    }
    for (const QString &name : missing) {
        EXPECT_TRUE(cache->image(name).isNull());
        EXPECT_TRUE(ProfileImageFetcher::inBackOff(url(name)));
    }
    // The reload timer's next pass: nothing is asked.
    EXPECT_EQ(fetchAll(), 0);
    for (const QString &name : present + missing)
        EXPECT_EQ(asks(name), 1) << name.toStdString();

    // Past the back-off the missing ones are asked again, once; the next
    // back-off is longer.
    QThread::msleep(500);
    EXPECT_FALSE(ProfileImageFetcher::inBackOff(url(missing.first())));
    EXPECT_EQ(fetchAll(), 2);
    EXPECT_EQ(fetchAll(), 0);
    QThread::msleep(500);
    EXPECT_TRUE(ProfileImageFetcher::inBackOff(url(missing.first())));
    for (const QString &name : missing)
        EXPECT_EQ(asks(name), 2) << name.toStdString();
    for (const QString &name : present)
        EXPECT_EQ(asks(name), 1) << name.toStdString();
    // A first retry of zero and forgotten addresses leave no back-off state for later tests.
    ProfileImageFetcher::setFirstRetryMs(0);
    ProfileImageFetcher::forgetAddresses();
}
