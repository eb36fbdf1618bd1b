// The tweet composer against the sandbox: counting, sending with pictures,
// replies, geotagged posts and the profile location, failures, the draft,
// shortening and the map link.

#include "ComposerTesting.h"

#include "CropView.h"
#include "LinkShortening.h"
#include "LoadingView.h"
#include "LocationManager.h"
#include "ORSTwitPicDispatcher.h"
#include "ScreenRouter.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The label reads remaining/limit, and limitCount is 140 minus the length: 139 letters leave 1 and
// 141 give -1, shown as a negative count rather than clamped.
TEST_F(ComposerTest, CountingFollowsTheTextAndThePictures)
{
    auto composer = newTweet();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->limitLabelText(), QStringLiteral("140/140"));

    const struct
    {
        int characters;
        const char *label;
    } cases[] = {{0, "140/140"}, {139, "1/140"}, {140, "0/140"}, {141, "-1/140"}};
    for (const auto &c : cases) {
        composer->tweetView()->setPlainText(QString(c.characters, QLatin1Char('a')));
        EXPECT_EQ(composer->limitLabelText(), QLatin1String(c.label)) << c.characters;
        EXPECT_EQ(composer->limitCount(), 140 - c.characters);
    }
    // Characters are counted as the service counts them: UTF-16 units.
    composer->tweetView()->setPlainText(QStringLiteral("caf\u00e9 \U0001F600"));
    // "café" is 4 UTF-16 units, the space 1, and the emoji, outside the basic plane, a surrogate
    // pair of 2: 7 units in all, so 140 - 7 = 133.
    EXPECT_EQ(composer->limitLabelText(), QStringLiteral("133/140"));

    // A picture lowers the limit; the label catches up at the next change.
    composer->tweetView()->clear();
    attach(composer, Qt::red);
    // Each attached picture takes 25 from the limit, so one gives 115. Only a text change
    // refreshes the label, so it shows 140/140 until "x" is typed, then 114/115.
    EXPECT_EQ(composer->currentLimitCount(), 115);
    EXPECT_EQ(composer->limitLabelText(), QStringLiteral("140/140"));
    type(composer, QStringLiteral("x"));
    EXPECT_EQ(composer->limitLabelText(), QStringLiteral("114/115"));
    attach(composer, Qt::green);
    type(composer, QStringLiteral("y"));
    // Two pictures give 140 - 50 = 90, and the text "xy" leaves 88.
    EXPECT_EQ(composer->limitLabelText(), QStringLiteral("88/90"));

    // Removing one gives its 25 back.
    composer->commitEditingStyle(composer->myView(), EditingStyle::Delete, IndexPath{0, 0});
    // Deleting row 0 of section 0 drops a picture and gives back 25, for 115; with the text now
    // "xyz" the label reads 112/115.
    EXPECT_EQ(composer->currentLimitCount(), 115);
    EXPECT_EQ(composer->myAttaches().size(), 1);
    type(composer, QStringLiteral("z"));
    EXPECT_EQ(composer->limitLabelText(), QStringLiteral("112/115"));
}

TEST_F(ComposerTest, AttachmentListHasTwoSectionsAndTakesFivePictures)
{
    auto composer = newTweet();
    for (int i = 0; i < 6; ++i)
        attach(composer, QColor::fromHsv(i * 50, 200, 200));
    // Five pictures take 125, leaving 15; the sixth attach is refused, and any alert left by it is
    // dismissed before the list checks.
    EXPECT_EQ(composer->myAttaches().size(), 5) << "a sixth picture is not taken";
    EXPECT_EQ(composer->currentLimitCount(), 15);
    EXPECT_EQ(composer->myAttachesFiles().size(), 5);
    EXPECT_TRUE(composer->myAttaches().first().endsWith(QLatin1String(".jpg")));
    AlertView::dismissAll();

    TableView *list = composer->myView();
    // Section 0 holds the pictures; section 1 exists but has no rows.
    EXPECT_EQ(composer->numberOfSectionsInTableView(list), 2);
    EXPECT_EQ(composer->numberOfRowsInSection(list, 0), 5);
    EXPECT_EQ(composer->numberOfRowsInSection(list, 1), 0);
    EXPECT_TRUE(composer->canEditRowAtIndexPath(list, IndexPath{0, 2}));

    // Choosing a row offers the removal; it puts the list into editing.
    composer->didSelectRowAtIndexPath(list, IndexPath{0, 1});
    answerSheet(QStringLiteral("Image to Upload"), QStringLiteral("Remove from Upload"));
    EXPECT_TRUE(list->isEditing());
}

TEST_F(ComposerTest, TooLongTextIsNotSent)
{
    auto composer = newTweet();
    // Compares against whatever alice posted last, since the sandbox may already hold her
    // statuses; has_value is compared too, for an empty timeline.
    const auto before = latestOf("alice");
    composer->tweetView()->setPlainText(QString(141, QLatin1Char('b')));
    composer->sendTweet();
    EXPECT_EQ(alertTitles(), QStringList{QStringLiteral("Oops!!.. / You can't post a tweet over 140 characters.")});
    EXPECT_FALSE(composer->isBusy());
    TestEnvironment::processEventsFor(200);
    EXPECT_EQ(latestOf("alice").has_value(), before.has_value());
    if (before) {
        EXPECT_EQ(latestOf("alice")->id, before->id);
    }
    // The draft holds what could not be sent.
    EXPECT_EQ(draft(), QString(141, QLatin1Char('b')));
}

TEST_F(ComposerTest, ExactlyOneHundredFortyCharactersGoOutAndTheDraftEmpties)
{
    auto composer = newTweet();
    const QString text = QStringLiteral("Exactly the limit: ") + QString(121, QLatin1Char('c'));
    ASSERT_EQ(text.size(), 140);
    composer->tweetView()->setPlainText(text);
    // Control and Return send, as the Send button does.
    QApplication::setActiveWindow(&window);
    // The window must be active and exposed before keyClick reaches the focused text view.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    composer->tweetView()->setFocus();
    QTest::keyClick(composer->tweetView(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(composer->tweetView()->toPlainText(), text) << "the key sends; it does not break the line";
    EXPECT_TRUE(composer->isBusy()) << "the overlay is up while the post is under way";
    // The failure message prints any alerts raised, so a refused post shows why.
    ASSERT_TRUE(settle(composer)) << alertTitles().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(!composer || composer->isClosed()) << alertTitles().join(QLatin1Char('\n')).toStdString();
    const auto posted = latestOf("alice");
    ASSERT_TRUE(posted.has_value());
    EXPECT_EQ(QString::fromStdString(posted->text), text);
    EXPECT_FALSE(posted->inReplyToStatusId.has_value());
    EXPECT_FALSE(posted->geo.has_value());
    // After a sent post the draft is emptied, but its key stays in the settings.
    EXPECT_EQ(draft(), QString());
    EXPECT_TRUE(SettingsStore::standard().contains(QStringLiteral("draft")));
    EXPECT_FALSE(NetworkActivityIndicator::shared().isVisible());
}

TEST_F(ComposerTest, TwoPicturesGoFirstAndThePostCarriesBothAddresses)
{
    auto composer = newTweet();
    type(composer, QStringLiteral("Two pictures"));
    attach(composer, Qt::darkBlue);
    attach(composer, Qt::darkRed, /*fromCamera*/ true);
    QStringList counters;
    const auto before = latestOf("alice");
    composer->sendTweet();
    // The send returns at once: the uploads run under the overlay while the
    // window goes on.
    EXPECT_TRUE(composer->isBusy());
    EXPECT_TRUE(composer->loadingView()->isVisible());
    // Right after sendTweet the counter is on the first of two pictures, and nothing is posted
    // yet, as the id check below shows.
    EXPECT_EQ(composer->loadingView()->text(), QStringLiteral("Uploading Images...\n1/2"));
    EXPECT_EQ(latestOf("alice").has_value() ? latestOf("alice")->id : 0, before ? before->id : 0);
    // The counter shows each picture in turn.
    ASSERT_TRUE(TestEnvironment::waitUntil(
        [&] {
            // Polled on each pass: it collects each new counter text and ends the wait when the
            // composer closes or an alert appears, within 30 seconds.
            const QString now = composer ? composer->uploadingImages2() : QString();
            if (!now.isEmpty() && !counters.contains(now))
                counters.append(now);
            return !composer || composer->isClosed() || !AlertView::visibleAlerts().isEmpty();
        },
        30000));
    EXPECT_EQ(alertTitles(), QStringList());
    EXPECT_EQ(counters.last(), QStringLiteral("2/2"));

    const auto posted = latestOf("alice");
    ASSERT_TRUE(posted.has_value());
    const QStringList words = QString::fromStdString(posted->text).split(QLatin1Char(' '));
    // Two words of text, then one address per picture, joined by spaces.
    ASSERT_EQ(words.size(), 4) << posted->text;
    EXPECT_EQ(words[0] + QLatin1Char(' ') + words[1], QStringLiteral("Two pictures"));
    // Both on the default host (twitrpix), each kept there under its code.
    const QString base = AppConfig::hostBase(sandbox.appConfig().twitrpixHost) + QLatin1Char('/');
    QList<QSize> sizes;
    for (const QString &address : {words[2], words[3]}) {
        ASSERT_TRUE(address.startsWith(base)) << address.toStdString();
        // The code is the address after the host base, looked up among the store's media for that
        // role.
        const auto media = sandbox.store().media("twitrpix", address.mid(base.size()).toStdString());
        ASSERT_TRUE(media.has_value()) << address.toStdString();
        EXPECT_EQ(media->message, "Two pictures");
        sizes.append(QImage::fromData(QByteArray::fromStdString(media->data)).size());
    }
    EXPECT_NE(words[2], words[3]);
    // A library picture goes as it is; a camera picture is scaled to 400 x 300.
    EXPECT_EQ(sizes, (QList<QSize>{QSize(120, 90), QSize(400, 300)}));
}

TEST_F(ComposerTest, CameraPicturesAreRedrawnUprightInto400By300)
{
    QImage landscape(800, 600, QImage::Format_RGB32);
    landscape.fill(Qt::white);
    // A mark at the stored picture's top left corner.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            landscape.setPixel(x, y, qRgb(255, 0, 0));
    // Camera pictures come out at half size: 400 x 300, or 300 x 400 once turned. The 100 x 100
    // mark shrinks to 50 x 50 at the corner the orientation moves it to, and markAt lies inside
    // it.
    const struct
    {
        PictureOrientation orientation;
        QSize size;
        QPoint markAt; // where the mark lands
    } cases[] = {
        {PictureOrientation::Up, {400, 300}, {10, 10}},
        {PictureOrientation::Down, {400, 300}, {390, 290}},
        {PictureOrientation::Left, {300, 400}, {10, 390}},
        {PictureOrientation::Right, {300, 400}, {290, 10}},
    };
    for (const auto &c : cases) {
        const QImage sent = ComposerScreen::imageWithImage(landscape, true, c.orientation);
        EXPECT_EQ(sent.size(), c.size) << int(c.orientation);
        EXPECT_EQ(QColor(sent.pixel(c.markAt)).red(), 255) << int(c.orientation);
        // Green below 60 allows for blending from the scaling while still telling red from white.
        EXPECT_LT(QColor(sent.pixel(c.markAt)).green(), 60) << int(c.orientation);
    }
    // A picture not from the camera keeps its own size, whatever the orientation.
    EXPECT_EQ(ComposerScreen::imageWithImage(landscape, false, PictureOrientation::Left).size(), QSize(800, 600));
}

TEST_F(ComposerTest, AddressesLongerThanTheirAllowanceAreNotCutOff)
{
    auto composer = newTweet();
    // 115 characters fit with one picture, but the sandbox's addresses are
    // longer than 25: the post would lose the end of the address.
    composer->tweetView()->setPlainText(QString(115, QLatin1Char('d')));
    attach(composer, Qt::cyan);
    const auto before = latestOf("alice");
    composer->sendTweet();
    ASSERT_TRUE(settle(composer));
    EXPECT_EQ(alertTitles(), QStringList{QStringLiteral("Oops!!.. / You can't post a tweet over 140 characters.")});
    ASSERT_TRUE(composer);
    EXPECT_FALSE(composer->isClosed());
    EXPECT_FALSE(composer->isBusy());
    EXPECT_EQ(latestOf("alice").has_value() ? latestOf("alice")->id : 0, before ? before->id : 0);
}

TEST_F(ComposerTest, PasswordIsNotSentToAPlainRemotePictureHost)
{
    // A picture host given as plain http on an address other than this machine. The composer
    // refuses to send the account password there, so neither the upload nor the post happens, and
    // the text stays.
    SettingsStore::standard().setObject(QStringLiteral("http://192.0.2.5/upload"), QStringLiteral("imageService"));
    auto composer = newTweet();
    type(composer, QStringLiteral("Not like this"));
    attach(composer, Qt::magenta);
    const auto before = latestOf("alice");
    composer->sendTweet();
    ASSERT_TRUE(settle(composer));
    ASSERT_EQ(alertTitles().size(), 1);
    EXPECT_TRUE(alertTitles().first().startsWith(QLatin1String("Upload Refused / ")))
        << alertTitles().first().toStdString();
    EXPECT_TRUE(composer && !composer->isClosed());
    EXPECT_EQ(latestOf("alice").has_value() ? latestOf("alice")->id : 0, before ? before->id : 0);
    EXPECT_EQ(composer->tweetView()->toPlainText(), QStringLiteral("Not like this"));
}

TEST_F(ComposerTest, ReplyCarriesTheIdAndFindsTheDraftBehindTheName)
{
    const std::int64_t original = sandbox.createStatus("bob", "Anyone for tea?");
    SettingsStore::standard().setObject(QStringLiteral("left over"), QStringLiteral("draft"));
    // Opens with the prefix "@bob ", the reply flag and the status id. The saved draft follows the
    // name: "@bob left over" is 14 characters, so 126 remain.
    auto composer = openComposer({QStringLiteral("@bob "), true, QString::number(original)});
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->tweetView()->toPlainText(), QStringLiteral("@bob left over"));
    EXPECT_TRUE(composer->inReply());
    EXPECT_EQ(composer->limitLabelText(), QStringLiteral("126/140"));
    composer->tweetView()->setPlainText(QStringLiteral("@bob Yes please"));
    composer->sendTweet();
    ASSERT_TRUE(settle(composer));
    EXPECT_EQ(alertTitles(), QStringList());
    const auto posted = latestOf("alice");
    ASSERT_TRUE(posted.has_value());
    EXPECT_EQ(posted->text, "@bob Yes please");
    ASSERT_TRUE(posted->inReplyToStatusId.has_value());
    EXPECT_EQ(*posted->inReplyToStatusId, original);
    EXPECT_EQ(posted->inReplyToScreenName.value_or(""), "bob");
}

TEST_F(ComposerTest, RetweetIsAPlainPostOfItsText)
{
    // A retweet opens with its text and no reply id; the trailing space is posted as it is.
    auto composer = openComposer({QStringLiteral("RT @bob: Tea is ready "), false, QString()});
    ASSERT_TRUE(composer);
    EXPECT_FALSE(composer->inReply());
    composer->sendTweet();
    ASSERT_TRUE(settle(composer));
    const auto posted = latestOf("alice");
    ASSERT_TRUE(posted.has_value());
    EXPECT_EQ(posted->text, "RT @bob: Tea is ready ");
    EXPECT_FALSE(posted->inReplyToStatusId.has_value());
}

TEST_F(ComposerTest, GeotaggedPostWaitsForThePositionAndMovesTheProfileLocation)
{
    // With geotagging and profile location both on, the post waits for a position reading and
    // carries it as geo; alice's location is set to its prefix plus the coordinates.
    SettingsStore::standard().setBool(true, QStringLiteral("geotagging"));
    SettingsStore::standard().setBool(true, QStringLiteral("location"));
    auto composer = newTweet();
    ASSERT_TRUE(composer->geotagging());
    type(composer, QStringLiteral("Here I am"));
    composer->sendTweet();
    ASSERT_TRUE(settle(composer));
    EXPECT_EQ(alertTitles(), QStringList());
    const auto posted = latestOf("alice");
    ASSERT_TRUE(posted.has_value());
    EXPECT_EQ(posted->text, "Here I am");
    ASSERT_TRUE(posted->geo.has_value());
    // The sandbox's configured position.
    EXPECT_NEAR(posted->geo->latitude, 37.566535, 1e-6);
    EXPECT_NEAR(posted->geo->longitude, 126.977969, 1e-6);
    EXPECT_EQ(sandbox.store().userByName("alice")->location, "iPhone:37.566535,126.977969");
}

TEST_F(ComposerTest, WithoutAPositionNothingIsPosted)
{
    AppConfig config = sandbox.appConfig();
    // A position source that never gives a reading, with a 300 ms timeout: the send ends in an
    // alert instead of posting without a position.
    config.positionSource = QStringLiteral("nmea:") + TestEnvironment::dataPath(QStringLiteral("platform/nofix.nmea"));
    AppConfig::setCurrent(config);
    SettingsStore::standard().setBool(true, QStringLiteral("geotagging"));
    auto composer = newTweet();
    composer->locationManager()->setTimeout(300);
    type(composer, QStringLiteral("Lost"));
    const auto before = latestOf("alice");
    composer->sendTweet();
    ASSERT_TRUE(settle(composer));
    EXPECT_EQ(alertTitles(), QStringList{QStringLiteral("Oops!.. / Could not find a location.")});
    EXPECT_FALSE(composer->isBusy());
    EXPECT_FALSE(NetworkActivityIndicator::shared().isVisible());
    TestEnvironment::processEventsFor(300);
    EXPECT_EQ(latestOf("alice").has_value() ? latestOf("alice")->id : 0, before ? before->id : 0);
}

TEST_F(ComposerTest, MapLinkIsShortenedAndAddedOncePerRequest)
{
    auto composer = newTweet();
    // Position readings come every 20 ms; the 150 ms wait below lets several more arrive, and the
    // text must still hold one link.
    composer->locationManager()->setUpdateInterval(20);
    type(composer, QStringLiteral("Meet me"));
    composer->mapPicker();
    EXPECT_TRUE(composer->isBusy());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !composer->isBusy(); }));
    // Further fixes would come every 20 ms; none adds a second link.
    TestEnvironment::processEventsFor(150);
    const QStringList words = composer->tweetView()->toPlainText().split(QLatin1Char(' '));
    ASSERT_EQ(words.size(), 3) << composer->tweetView()->toPlainText().toStdString();
    const QString shortBase = AppConfig::hostBase(sandbox.appConfig().shortenerHost) + QLatin1Char('/');
    ASSERT_TRUE(words[2].startsWith(shortBase)) << words[2].toStdString();
    const auto target = sandbox.store().shortLinkTarget(words[2].mid(shortBase.size()).toStdString());
    ASSERT_TRUE(target.has_value());
    // The short link resolves to the map host's query for the sandbox position, each coordinate
    // with a leading "+".
    EXPECT_EQ(QString::fromStdString(*target),
        AppConfig::hostBase(sandbox.appConfig().mapHost) + QStringLiteral("/maps?q=+37.566535,+126.977969"));
    // The picker flag is cleared once the link is added, which is why the second request below
    // adds another link.
    EXPECT_FALSE(composer->mapPickerIsClicked());

    // A second request adds a second link.
    composer->mapPicker();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !composer->isBusy(); }));
    EXPECT_EQ(composer->tweetView()->toPlainText().split(QLatin1Char(' ')).size(), 4);
}

TEST_F(ComposerTest, ShorteningReplacesEveryCopyOfALinkAndLeavesOtherWords)
{
    auto composer = newTweet();
    composer->tweetView()->setPlainText(QStringLiteral(
        "See HTTP://example.org/a and http://example.org/a/b\nthen http://example.org/a again; https://safe.example/"));
    composer->shortenURL();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !composer->isBusy(); }));
    const QString text = composer->tweetView()->toPlainText();
    const QString shortBase = AppConfig::hostBase(sandbox.appConfig().shortenerHost) + QLatin1Char('/');
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << text.toStdString();
    const QStringList first = lines[0].split(QLatin1Char(' '));
    const QStringList second = lines[1].split(QLatin1Char(' '));
    ASSERT_EQ(first.size(), 4) << text.toStdString();
    ASSERT_EQ(second.size(), 4) << text.toStdString();
    EXPECT_TRUE(first[1].startsWith(shortBase)) << "the prefix is matched in any case";
    EXPECT_TRUE(first[3].startsWith(shortBase));
    EXPECT_NE(first[3], second[1]) << "a longer address is another link, not a copy";
    EXPECT_TRUE(second[1].startsWith(shortBase));
    EXPECT_EQ(second[0], QStringLiteral("then"));
    EXPECT_EQ(second[2], QStringLiteral("again;"));
    EXPECT_EQ(second[3], QStringLiteral("https://safe.example/")) << "only http:// words are shortened";
    EXPECT_EQ(*sandbox.store().shortLinkTarget(second[1].mid(shortBase.size()).toStdString()), "http://example.org/a");

    // The same address twice: both copies become the one short address.
    composer->tweetView()->setPlainText(QStringLiteral("http://example.org/twice and http://example.org/twice"));
    // Two copies of one address share one short address, so the text keeps three words.
    composer->shortenURL();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !composer->isBusy(); }));
    const QStringList twice = composer->tweetView()->toPlainText().split(QLatin1Char(' '));
    ASSERT_EQ(twice.size(), 3);
    EXPECT_TRUE(twice[0].startsWith(shortBase));
    EXPECT_EQ(twice[0], twice[2]);
}

TEST_F(ComposerTest, LinksThatCannotBeShortenedStay)
{
    AppConfig config = sandbox.appConfig();
    // A shortener address where nothing answers; the link stays as typed, and the busy state still
    // ends.
    config.shortenerHost = QStringLiteral("127.0.0.1:1");
    AppConfig::setCurrent(config);
    auto composer = newTweet();
    composer->tweetView()->setPlainText(QStringLiteral("Read http://example.org/long"));
    composer->shortenURL();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !composer->isBusy(); }));
    EXPECT_EQ(composer->tweetView()->toPlainText(), QStringLiteral("Read http://example.org/long"));
}

TEST_F(ComposerTest, FailedPostKeepsTheScreenTheTextAndTheDraft)
{
    auto composer = newTweet();
    // Blanks only: the service refuses it.
    type(composer, QStringLiteral("   "));
    composer->sendTweet();
    ASSERT_TRUE(settle(composer));
    // The refused post leaves the screen, its text and the draft in place; once the alert is
    // dismissed, the same screen posts new text.
    EXPECT_EQ(alertTitles(), QStringList{QStringLiteral("Request Failed / Twitter Server made no response.")});
    ASSERT_TRUE(composer);
    EXPECT_FALSE(composer->isClosed());
    EXPECT_FALSE(composer->isBusy());
    EXPECT_EQ(composer->tweetView()->toPlainText(), QStringLiteral("   "));
    EXPECT_EQ(draft(), QStringLiteral("   "));
    EXPECT_FALSE(NetworkActivityIndicator::shared().isVisible());

    // The next try goes out.
    AlertView::dismissAll();
    composer->tweetView()->setPlainText(QStringLiteral("Will it go?"));
    composer->sendTweet();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !composer || composer->isClosed(); }));
    EXPECT_EQ(latestOf("alice")->text, "Will it go?");
}

TEST_F(ComposerTest, CancelAsksAboutTheDraft)
{
    auto composer = newTweet();
    type(composer, QStringLiteral("Keep me"));
    // Escape asks, as the Cancel button does.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    composer->tweetView()->setFocus();
    // Escape brings up the same single sheet as Cancel. "Cancel" keeps the composer, "Yes" saves
    // the draft and closes, and in the next composer "No" empties it.
    QTest::keyClick(composer->tweetView(), Qt::Key_Escape);
    ASSERT_EQ(ActionSheet::visibleSheets().size(), 1);
    // "Cancel" keeps the screen.
    answerSheet(QStringLiteral("Save Draft?"), QStringLiteral("Cancel"));
    EXPECT_TRUE(composer && !composer->isClosed());
    composer->cancelCompose();
    answerSheet(QStringLiteral("Save Draft?"), QStringLiteral("Yes"));
    EXPECT_TRUE(!composer || composer->isClosed());
    EXPECT_EQ(draft(), QStringLiteral("Keep me"));

    // The next composer starts with it; "No" empties it.
    auto next = newTweet();
    EXPECT_EQ(next->tweetView()->toPlainText(), QStringLiteral("Keep me"));
    // "Keep me" is 7 characters, leaving 133.
    EXPECT_EQ(next->limitLabelText(), QStringLiteral("133/140"));
    next->cancelCompose();
    answerSheet(QStringLiteral("Save Draft?"), QStringLiteral("No"));
    EXPECT_EQ(draft(), QString());
    EXPECT_TRUE(!next || next->isClosed());
}

TEST_F(ComposerTest, DraftIsOnDiskShortlyAfterTypingStops)
{
    auto composer = newTweet();
    type(composer, QStringLiteral("Half a thought"));
    // Read from the file itself, as a new process after a crash would.
    const QString file = SettingsStore::standard().filePath();
    auto onDisk = [&] { return SettingsStore(file).stringForKey(QStringLiteral("draft")); };
    // Right after typing, the file does not yet hold the text; it must appear within four times
    // kDraftDelayMs, and again after more typing.
    EXPECT_NE(onDisk(), QStringLiteral("Half a thought")) << "not on every keystroke";
    ASSERT_TRUE(TestEnvironment::waitUntil(
        [&] { return onDisk() == QStringLiteral("Half a thought"); }, ComposerScreen::kDraftDelayMs * 4));
    type(composer, QStringLiteral(", and more"));
    ASSERT_TRUE(TestEnvironment::waitUntil(
        [&] { return onDisk() == QStringLiteral("Half a thought, and more"); }, ComposerScreen::kDraftDelayMs * 4));
}

TEST_F(ComposerTest, LinkFromTheBrowserComesBeforeTheDraft)
{
    SettingsStore::standard().setObject(QStringLiteral(" look"), QStringLiteral("draft"));
    auto *composer = new ComposerViewController();
    root->presentModalViewController(composer, false);
    // The link is set before prepare, which puts it ahead of the draft " look": 18 + 5 = 23
    // characters, leaving 117.
    composer->tweetFromWeb(QStringLiteral("http://s.example/x"));
    composer->prepare();
    EXPECT_EQ(composer->tweetView()->toPlainText(), QStringLiteral("http://s.example/x look"));
    EXPECT_EQ(composer->limitLabelText(), QStringLiteral("117/140"));
}

// Composer tests with a temporary folder for the movie file; QTemporaryDir removes it with the
// fixture.
class VideoComposerTest : public ComposerTest
{
protected:
    static void SetUpTestSuite() { ComposerTest::SetUpTestSuite(); }
    static void TearDownTestSuite() { ComposerTest::TearDownTestSuite(); }
    QTemporaryDir dir;

    QString movie()
    {
        // Each call writes 200 KB of one repeated byte to clip.mov and returns its path: bytes to
        // upload, not a playable movie.
        const QString path = dir.filePath(QStringLiteral("clip.mov"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(200 * 1024, 'v'));
        return path;
    }
};

TEST_F(VideoComposerTest, PickedMovieIsUploadedAndItsAddressAdded)
{
    auto composer = newTweet();
    type(composer, QStringLiteral("Watch"));
    // Only the file path is needed, not a picker object. The upload runs under loadingView2, and
    // the stored type "video/quicktime" passes the video host's "video/" check.
    composer->imagePickerDidFinishPickingMovie(nullptr, movie());
    EXPECT_TRUE(composer->isBusy());
    EXPECT_TRUE(composer->loadingView2()->isVisible());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !composer->isBusy(); }, 30000));
    EXPECT_EQ(alertTitles(), QStringList());
    const QString base = AppConfig::hostBase(sandbox.appConfig().videoHost) + QLatin1Char('/');
    EXPECT_TRUE(composer->twitPic().startsWith(base)) << composer->twitPic().toStdString();
    EXPECT_EQ(composer->tweetView()->toPlainText(), QStringLiteral("Watch ") + composer->twitPic());
    const auto stored = sandbox.store().media("video", composer->twitPic().mid(base.size()).toStdString());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->message, "Posted by Quillpost for iPhone");
    EXPECT_EQ(stored->contentType, "video/quicktime");
    EXPECT_FALSE(composer->loadingView2()->isVisible());
    EXPECT_FALSE(NetworkActivityIndicator::shared().isVisible());
    EXPECT_EQ(SettingsStore::standard().stringForKey(QStringLiteral("videoQuality")), QStringLiteral("Low"));
}

TEST_F(VideoComposerTest, FailedVideoUploadSaysSoAndLeavesTheText)
{
    // A wrong stored password makes the video host answer 401; the composer shows the upload
    // failure and adds no address.
    CredentialStore::shared().setPassword(QStringLiteral("alice"), QStringLiteral("not the password"));
    auto composer = newTweet();
    type(composer, QStringLiteral("Watch"));
    composer->imagePickerDidFinishPickingMovie(nullptr, movie());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !composer->isBusy(); }, 30000));
    EXPECT_EQ(alertTitles(), QStringList{QStringLiteral("Failed to Upload / Please try again.")});
    EXPECT_EQ(composer->tweetView()->toPlainText(), QStringLiteral("Watch"));
    EXPECT_FALSE(NetworkActivityIndicator::shared().isVisible());
}

} // namespace

namespace {

TEST_F(ComposerTest, PictureComesFromTheLibraryThroughThePicker)
{
    // With cropping on, the picker shows a crop view, and choosing there turns the 200 x 100
    // picture into the 100 x 100 one attached below.
    SettingsStore::standard().setBool(true, QStringLiteral("crop"));
    QTemporaryDir pictures;
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    ASSERT_TRUE(picture.save(pictures.filePath(QStringLiteral("walk.png"))));

    auto composer = newTweet();
    EXPECT_TRUE(composer->crop());
    type(composer, QStringLiteral("A walk"));
    composer->photoPicker();
    EXPECT_EQ(draft(), QStringLiteral("A walk")) << "the text is kept before the picker opens";
    const auto sheets = ActionSheet::visibleSheets();
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].title, QStringLiteral("Media to upload"));
    QStringList expected{QStringLiteral("Photo Library")};
    // The Camera button is expected only where the platform reports a camera source.
    if (ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::Camera))
        expected << QStringLiteral("Camera");
    expected << QStringLiteral("Cancel");
    EXPECT_EQ(sheets[0].buttons, expected);

    answerSheet(QStringLiteral("Media to upload"), QStringLiteral("Photo Library"));
    QPointer<ImagePickerController> picker = composer->picker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(composer->modalViewController(), picker.data());
    EXPECT_TRUE(picker->mediaTypes().testFlag(ImagePickerController::Movie)) << "videos go through the same choice";
    EXPECT_TRUE(picker->allowsEditing());

    picker->fileDialog()->setDirectory(pictures.path());
    picker->fileDialog()->selectFile(pictures.filePath(QStringLiteral("walk.png")));
    // Accepting the dialog through the meta-object system acts as the user choosing the selected
    // file.
    QMetaObject::invokeMethod(picker->fileDialog(), "accept");
    ASSERT_NE(picker->cropView(), nullptr);
    picker->cropView()->chooseButton()->click();
    TestEnvironment::processEventsFor(20);
    EXPECT_EQ(composer->modalViewController(), nullptr) << "the picker closes once the picture is taken";
    ASSERT_EQ(composer->myAttachesFiles().size(), 1);
    EXPECT_EQ(composer->myAttachesFiles().first().size(), QSize(100, 100)) << "the cropped part is attached";
    EXPECT_FALSE(composer->firstResponder()) << "the keyboard makes way for the list";
}

} // namespace
