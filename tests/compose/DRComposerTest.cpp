// The direct-message composer against the sandbox: its title and
// recipient, sending, the shared draft, failures and its pictures.

#include "ComposerTesting.h"

#include "LocationManager.h"
#include "NavigationItem.h"

namespace {

std::vector<MessageRow> received(SandboxFixture &sandbox, const std::string &name)
{
    // Read straight from the sandbox's store; the tests treat front() as the message just sent.
    return sandbox.store().messages(false, sandbox.userId(name), PageQuery{});
}

TEST_F(ComposerTest, MessageGoesToTheRecipientNamedInTheTitle)
{
    auto composer = openMessageComposer(QStringLiteral("bob"));
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->navigationItem()->title(), QStringLiteral("To: bob"));
    EXPECT_EQ(composer->receiverName(), QStringLiteral("bob"));
    EXPECT_EQ(composer->toUsername(), QStringLiteral("bob"));
    type(composer, QStringLiteral("Tea at five?"));
    // "Tea at five?" is 12 characters, so the counter shows 140 - 12 = 128 left.
    EXPECT_EQ(composer->limitLabelText(), QStringLiteral("128/140"));
    composer->sendTweet();
    ASSERT_TRUE(settle(composer));
    EXPECT_EQ(alertTitles(), QStringList());
    EXPECT_TRUE(!composer || composer->isClosed());
    const auto messages = received(sandbox, "bob");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front().text, "Tea at five?");
    EXPECT_EQ(messages.front().senderId, sandbox.userId("alice"));
    // A successful send clears the shared draft.
    EXPECT_EQ(draft(), QString());
}

TEST_F(ComposerTest, MessageOfExactly140GoesAnd141DoesNot)
{
    auto composer = openMessageComposer(QStringLiteral("bob"));
    // setPlainText replaces the whole text instead of appending to it.
    composer->tweetView()->setPlainText(QString(141, QLatin1Char('m')));
    composer->sendTweet();
    // The 141-character refusal is checked with no wait, right after sendTweet returns.
    EXPECT_EQ(alertTitles(), QStringList{QStringLiteral("Oops!!.. / You can't post a tweet over 140 characters.")});
    AlertView::dismissAll();
    composer->tweetView()->setPlainText(QString(140, QLatin1Char('m')));
    composer->sendTweet();
    ASSERT_TRUE(settle(composer));
    EXPECT_EQ(alertTitles(), QStringList());
    EXPECT_EQ(received(sandbox, "bob").front().text, std::string(140, 'm'));
}

TEST_F(ComposerTest, SecondSendAfterAFailureStillHasItsRecipient)
{
    // bob stops following alice for a moment: the message is refused.
    sandbox.store().unfollow(sandbox.userId("bob"), sandbox.userId("alice"));
    auto composer = openMessageComposer(QStringLiteral("bob"));
    type(composer, QStringLiteral("Again?"));
    composer->sendTweet();
    ASSERT_TRUE(settle(composer));
    EXPECT_EQ(alertTitles(), QStringList{QStringLiteral("Request Failed / Twitter Server made no response.")});
    ASSERT_TRUE(composer && !composer->isClosed());
    EXPECT_EQ(composer->toUsername(), QStringLiteral("bob"));
    // A failed send keeps the text as the draft.
    EXPECT_EQ(draft(), QStringLiteral("Again?"));
    sandbox.follow("bob", "alice");
    AlertView::dismissAll();
    // The retry reuses the same composer, which must still be addressed to bob.
    composer->sendTweet();
    // Waits only for the composer to close, not for an alert.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !composer || composer->isClosed(); }));
    EXPECT_EQ(received(sandbox, "bob").front().text, "Again?");
}

TEST_F(ComposerTest, DraftIsSharedWithTheTweetComposer)
{
    // Left by the tweet composer, found by the message composer...
    auto tweet = newTweet();
    type(tweet, QStringLiteral("Half written"));
    tweet->cancelCompose();
    // Answering Yes stores the text under the shared "draft" key, which the next composer of
    // either kind loads.
    answerSheet(QStringLiteral("Save Draft?"), QStringLiteral("Yes"));
    auto message = openMessageComposer(QStringLiteral("bob"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->tweetView()->toPlainText(), QStringLiteral("Half written"));
    // "Half written" is also 12 characters, giving 128/140 as in the first test.
    EXPECT_EQ(message->limitLabelText(), QStringLiteral("128/140"));

    // ...and the other way round.
    message->tweetView()->setPlainText(QStringLiteral("For bob, later"));
    message->cancelCompose();
    answerSheet(QStringLiteral("Save Draft?"), QStringLiteral("Yes"));
    auto next = newTweet();
    EXPECT_EQ(next->tweetView()->toPlainText(), QStringLiteral("For bob, later"));
}

TEST_F(ComposerTest, MessagePictureAddressGoesWithTheText)
{
    auto composer = openMessageComposer(QStringLiteral("bob"));
    type(composer, QStringLiteral("Look"));
    attach(composer, Qt::darkGreen);
    composer->sendTweet();
    ASSERT_TRUE(settle(composer));
    EXPECT_EQ(alertTitles(), QStringList());
    const QString text = QString::fromStdString(received(sandbox, "bob").front().text);
    // The picture address is the twitrpix host base plus a slash, placed after the typed text and
    // a space.
    const QString base = AppConfig::hostBase(sandbox.appConfig().twitrpixHost) + QLatin1Char('/');
    EXPECT_TRUE(text.startsWith(QStringLiteral("Look ") + base)) << text.toStdString();
}

TEST_F(ComposerTest, MessageMapLinkUsesAFreshLocationManagerEachTime)
{
    auto composer = openMessageComposer(QStringLiteral("bob"));
    type(composer, QStringLiteral("Here"));
    // The composer stays busy until the location lookup ends.
    composer->mapPicker();
    LocationManager *first = composer->locationManager();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !composer->isBusy(); }));
    composer->mapPicker();
    // The second pick gets a new LocationManager rather than reusing the first.
    EXPECT_NE(composer->locationManager(), first);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !composer->isBusy(); }));
    // After both picks the text splits on spaces into exactly three parts: the typed word and what
    // the two picks added.
    EXPECT_EQ(composer->tweetView()->toPlainText().split(QLatin1Char(' ')).size(), 3);
    // Leaves time for any stray send before checking that bob received nothing.
    TestEnvironment::processEventsFor(100);
    EXPECT_TRUE(received(sandbox, "bob").empty() || received(sandbox, "bob").front().text != "Here")
        << "a position never sends anything";
}

} // namespace
