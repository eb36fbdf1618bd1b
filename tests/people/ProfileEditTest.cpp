// "My Profile" and its Edit sheet: the field editor's limits and counting,
// and the profile picture, against the sandbox.

#include "PeopleTesting.h"

#include "BarButtonItem.h"
#include "ImagePickerController.h"
#include "LocationManager.h"
#include "ProfileEditController.h"
#include "ProfilePictureChangeController.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Makes a solid-colour RGB32 image, 200 x 150 by default; the picture tests check its size and
// pixel colours after it has gone through the screens.
QImage pattern(const QColor &colour, QSize size = QSize(200, 150))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class ProfileEditTest : public PeopleTest
{
protected:
    // An empty tag record with tag "myProfile" opens the signed-in user's own profile, which is
    // expected to carry an edit button.
    UserViewController *myProfile()
    {
        UserViewController *profile = openProfile("myProfile", {});
        EXPECT_TRUE(profile->editButton());
        return profile;
    }

    // The Edit sheet's choice, as the user makes it.
    void choose(UserViewController *profile, const QString &row)
    {
        // While the sheet is up the edit button is disabled; it is enabled again once a button is
        // clicked.
        profile->editButton()->trigger();
        ASSERT_TRUE(profile->editProfileSheet());
        EXPECT_FALSE(profile->editButton()->isEnabled());
        // The row is found by its title, so the helper does not depend on the order of the sheet's
        // buttons; an ASSERT failure here returns only from the helper.
        const int index = int(profile->editProfileSheet()->buttonTitles().indexOf(row));
        ASSERT_GE(index, 0) << row.toStdString();
        profile->editProfileSheet()->dismissWithClickedButtonIndex(index);
        EXPECT_TRUE(profile->editButton()->isEnabled());
    }

    // Typing replaces the text (and is counted).
    static void type(ProfileEditController *editor, const QString &text) { editor->tweetView()->setPlainText(text); }

    // Waits up to 20000 until the editor's composer engine exists and has no open connection,
    // meaning the update request has finished.
    static bool settleEditor(ProfileEditController *editor)
    {
        return TestEnvironment::waitUntil(
            [editor] { return editor->composerEngine() && editor->composerEngine()->numberOfConnections() == 0; },
            20000);
    }

    // Reads alice's row from the store on every call, so field checks see the service's state
    // after each update.
    UserRow alice() { return *sandbox.store().userByName("alice"); }
};

TEST_F(ProfileEditTest, EditSheetOffersTheFieldsAndTheFieldEditorStartsWithTheValue)
{
    UserViewController *profile = myProfile();
    profile->editButton()->trigger();
    EXPECT_EQ(profile->editProfileSheet()->title(), "Edit My Profile's");
    EXPECT_EQ(profile->editProfileSheet()->buttonTitles(),
        (QStringList{"Profile Image", "Name", "URL", "Location", "Description", "Cancel"}));
    // Index 5 is Cancel in the six titles listed above.
    profile->editProfileSheet()->dismissWithClickedButtonIndex(5);
    EXPECT_TRUE(profile->editButton()->isEnabled());

    choose(profile, "Location");
    ProfileEditController *editor = profile->profileEditController();
    EXPECT_EQ(profile->modalViewController(), editor);
    EXPECT_EQ(editor->currentMode(), "location");
    EXPECT_EQ(editor->text(), "Oxford");
    // The label is remaining over limit; it shows "30/30" even though "Oxford" has 6 characters,
    // because a value filled in by the profile is not counted.
    EXPECT_EQ(editor->limitLabel()->text(), "30/30");
    EXPECT_TRUE(editor->locationGoButton()->isVisibleTo(editor));
    editor->cancelCompose();
    EXPECT_EQ(profile->modalViewController(), nullptr);

    // alice has no web address: the URL editor starts empty, not with the
    // location left in the reused editor.
    choose(profile, "URL");
    EXPECT_EQ(editor->currentMode(), "url");
    EXPECT_EQ(editor->text(), "");
    EXPECT_EQ(editor->limitLabel()->text(), "100/100");
    EXPECT_FALSE(editor->locationGoButton()->isVisibleTo(editor));
}

TEST_F(ProfileEditTest, EachFieldIsSentUpToOneBelowItsLimitAndRefusedAtTheLimit)
{
    // The pointer to member lets one loop read each field back from the store.
    struct Case
    {
        const char *row;
        int limit;
        std::string UserRow::*field;
    };
    const Case cases[] = {
        {"Name", 20, &UserRow::name},
        {"URL", 100, &UserRow::url},
        {"Location", 30, &UserRow::location},
        {"Description", 160, &UserRow::description},
    };
    UserViewController *profile = myProfile();
    ProfileEditController *editor = profile->profileEditController();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        // The field's value before the test, to show that a refused send leaves the store
        // unchanged.
        const std::string before = alice().*c.field;
        choose(profile, c.row);
        // At the limit: refused, nothing sent, the text stays.
        const QString full(c.limit, QLatin1Char('x'));
        // For Name that is 20 x's, which leaves 0 of 20.
        type(editor, full);
        EXPECT_EQ(editor->limitLabel()->text(), QStringLiteral("0/%1").arg(c.limit));
        editor->sendTweet();
        ASSERT_EQ(alerts().size(), 1);
        EXPECT_EQ(alerts().first().title, "Oops!!..");
        EXPECT_EQ(alerts().first().message, "It's too long.");
        AlertView::dismissAll();
        // A refused send opens no connection.
        EXPECT_EQ(editor->composerEngine()->numberOfConnections(), 0);
        EXPECT_EQ(editor->text(), full);
        EXPECT_EQ(alice().*c.field, before);

        // One below: sent, read back from the service, the editor closes.
        const QString fits(c.limit - 1, QLatin1Char('y'));
        // For Name that is 19 y's, which leaves 1 of 20 and is accepted.
        type(editor, fits);
        EXPECT_EQ(editor->limitLabel()->text(), QStringLiteral("1/%1").arg(c.limit));
        editor->sendTweet();
        ASSERT_TRUE(settleEditor(editor));
        EXPECT_TRUE(alerts().isEmpty());
        EXPECT_EQ(QString::fromStdString(alice().*c.field), fits);
        // The editor closes after a success; the same editor object, fetched once above, is reused
        // for the next field.
        EXPECT_EQ(profile->modalViewController(), nullptr);
    }
}

TEST_F(ProfileEditTest, UntouchedTextIsJudgedByTheLastCountingSoAFirstOpeningRefusesIt)
{
    UserViewController *profile = myProfile();
    choose(profile, "Name");
    ProfileEditController *editor = profile->profileEditController();
    // Filled by the profile, not typed: not counted yet.
    EXPECT_EQ(editor->text(), "alice");
    // A count of 0 is treated as having nothing left, so the five-character "alice" is refused.
    EXPECT_EQ(editor->limitCount(), 0);
    editor->sendTweet();
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first().message, "It's too long.");
    AlertView::dismissAll();

    // Once counted, the count stays with the reused editor: the
    // description opened next is judged by the name's count.
    type(editor, "Alice Liddell");
    editor->cancelCompose();
    choose(profile, "Description");
    // "Alice Liddell" has 13 characters against the name's limit of 20, so 7 is carried into the
    // description editor.
    EXPECT_EQ(editor->limitCount(), 20 - 13);
    const QString longDescription(40, QLatin1Char('d'));
    // The text is set without going through type, and the send still goes out, judged by the
    // carried count of 7 rather than the 40 characters.
    editor->setText(longDescription);
    editor->sendTweet();
    ASSERT_TRUE(settleEditor(editor));
    EXPECT_EQ(alice().description, longDescription.toStdString());
}

TEST_F(ProfileEditTest, AFailedUpdateKeepsTheTextAndCancelThenSendsNothing)
{
    UserViewController *profile = myProfile();
    choose(profile, "Name");
    ProfileEditController *editor = profile->profileEditController();
    type(editor, "Alice L");
    // Only the next request to the profile update path fails, with the default status 500.
    failNext("/1/account/update_profile");
    editor->sendTweet();
    ASSERT_TRUE(settleEditor(editor));
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first().title, "Request Failed");
    EXPECT_EQ(alerts().first().message, "Twitter Server made no response.");
    // After the failure the editor stays open with the typed text, and both the overlay and the
    // network indicator are off.
    EXPECT_EQ(profile->modalViewController(), editor);
    EXPECT_EQ(editor->text(), "Alice L");
    EXPECT_FALSE(editor->isOverlayShown());
    EXPECT_FALSE(NetworkActivityIndicator::shared().isVisible());
    // Cancel after a failure starts no retry: after 50 of event processing nothing is connected
    // and the name in the store is still "alice".
    editor->cancelCompose();
    TestEnvironment::processEventsFor(50);
    EXPECT_EQ(editor->composerEngine()->numberOfConnections(), 0);
    EXPECT_EQ(alice().name, "alice");
}

TEST_F(ProfileEditTest, PositionButtonAppendsThePositionWithoutCountingIt)
{
    // The sandbox's configuration names a fixed position.
    ASSERT_EQ(AppConfig::current().positionSource, "37.566535,126.977969");
    UserViewController *profile = myProfile();
    choose(profile, "Location");
    ProfileEditController *editor = profile->profileEditController();
    type(editor, "Seoul ");
    // The overlay covers the editor while the position is read, and the test waits for it to go
    // away.
    editor->locationGoButton()->click();
    EXPECT_TRUE(editor->isOverlayShown());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !editor->isOverlayShown(); }));
    EXPECT_EQ(editor->text(), "Seoul iPhone:37.566535,126.977969");
    EXPECT_EQ(ProfileEditController::positionText(37.566535, 126.977969).size(), 27);
    // The appended position is 27 characters but is not counted: only "Seoul " (6 characters) was
    // typed, so 30 - 6 = 24 remain.
    EXPECT_EQ(editor->limitLabel()->text(), "24/30");
    EXPECT_DOUBLE_EQ(editor->latitude(), 37.566535);
    // Location updates have stopped once the position has been appended.
    EXPECT_FALSE(editor->mlm()->isUpdating());
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(ProfileEditTest, NoPositionGivesTheAlertAndLeavesTheText)
{
    AppConfig config = AppConfig::current();
    // The position source is a log file that does not exist, so no position can be read.
    config.positionSource = QStringLiteral("nmea:") + TestEnvironment::dataPath("platform/no-such-log.nmea");
    AppConfig::setCurrent(config);
    UserViewController *profile = myProfile();
    choose(profile, "Location");
    ProfileEditController *editor = profile->profileEditController();
    type(editor, "Somewhere");
    // mapPicker is called directly here rather than through the button.
    editor->mapPicker();
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return !AlertView::visibleAlerts().isEmpty(); }));
    EXPECT_EQ(alerts().first().title, "Oops!..");
    EXPECT_EQ(alerts().first().message, "Could not find a location.");
    EXPECT_FALSE(editor->isOverlayShown());
    EXPECT_EQ(editor->text(), "Somewhere");
}

TEST_F(ProfileEditTest, NewPictureIsUploadedShownAndServedByTheProfilePictureService)
{
    UserViewController *profile = myProfile();
    choose(profile, "Profile Image");
    ProfilePictureChangeController *photo = profile->photoViewController();
    EXPECT_EQ(profile->modalViewController(), photo);
    EXPECT_EQ(photo->cameraButton()->text(), "Camera");
    EXPECT_EQ(photo->libraryButton()->text(), "Library");
    EXPECT_FALSE(photo->saveProfileImageButton()->isEnabled());
    // Hands a picture to the screen as if one had been picked; Save is off until a picture is
    // present.
    profile->pictureChosen(pattern(QColor(200, 30, 30)));
    EXPECT_TRUE(photo->saveProfileImageButton()->isEnabled());
    photo->saveProfileImageButton()->click();
    // The picture screen closes only when the upload has finished.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return profile->modalViewController() == nullptr; }, 20000));
    ASSERT_TRUE(settle(profile));
    EXPECT_TRUE(alerts().isEmpty());
    // The profile update that follows went out and its reply was taken.
    EXPECT_EQ(profile->currentUserEngine(), "");
    // Shown at once, and in the shared map under alice.
    EXPECT_EQ(QColor(profile->shownPicture().pixel(160, 160)).red(), 200);
    EXPECT_TRUE(profile->profileImagesDic()->contains("alice"));

    // Read back through the profile-picture service: 320 x 320, red.
    QNetworkRequest request(QUrl(AppConfig::hostBase(sandbox.helperHost("profile_picture")) + "/i/alice_o"));
    QNetworkReply *reply = ServiceClient::network()->get(request);
    ASSERT_TRUE(TestEnvironment::waitUntil([reply] { return reply->isFinished(); }));
    const QImage served = QImage::fromData(reply->readAll());
    reply->deleteLater();
    ASSERT_EQ(served.size(), QSize(320, 320));
    // The colour is checked by range rather than against the exact 200 and 30 that were sent.
    EXPECT_GT(QColor(served.pixel(160, 160)).red(), 180);
    EXPECT_LT(QColor(served.pixel(160, 160)).green(), 70);
}

TEST_F(ProfileEditTest, LibraryPickerHandsItsPictureToThePictureScreenAndCancelLeavesSaveOff)
{
    // The temporary directory and the green file are removed when the test ends.
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());
    ASSERT_TRUE(pattern(QColor(20, 160, 40)).save(pictures.filePath(QStringLiteral("green.png"))));
    UserViewController *profile = myProfile();
    choose(profile, "Profile Image");
    ProfilePictureChangeController *photo = profile->photoViewController();

    // Library: the platform picker covers the picture screen.
    photo->libraryButton()->click();
    ASSERT_TRUE(profile->picker());
    // The picker is presented modally over the picture screen, not over the profile.
    EXPECT_EQ(photo->modalViewController(), profile->picker());
    EXPECT_EQ(profile->picker()->sourceType(), ImagePickerController::SourceType::PhotoLibrary);
    // Choosing a file completes the pick, and the picker is dismissed afterwards.
    ASSERT_TRUE(profile->picker()->chooseFile(pictures.filePath(QStringLiteral("green.png"))));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return photo->modalViewController() == nullptr; }));
    EXPECT_EQ(profile->modalViewController(), photo);
    EXPECT_EQ(photo->picture().size(), QSize(200, 150));
    EXPECT_EQ(QColor(photo->picture().pixel(100, 75)).green(), 160);
    EXPECT_TRUE(photo->saveProfileImageButton()->isEnabled());

    // Library again, then Cancel: the screen stays, with Save off.
    photo->libraryButton()->click();
    ASSERT_TRUE(profile->picker());
    ASSERT_TRUE(profile->picker()->fileDialog());
    // Rejecting the file dialog acts as Cancel in the picker; Save ends up off although the
    // earlier pick had turned it on.
    profile->picker()->fileDialog()->reject();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return photo->modalViewController() == nullptr; }));
    EXPECT_EQ(profile->modalViewController(), photo);
    EXPECT_FALSE(photo->saveProfileImageButton()->isEnabled());
}

TEST_F(ProfileEditTest, FailedUploadShowsTheAlertAndKeepsThePictureScreenOpen)
{
    UserViewController *profile = myProfile();
    // The service refuses alice's password.
    CredentialStore::shared().setPassword("alice", "not her password");
    // The stored picture before the attempt, to show that the failed upload changed nothing.
    const std::string before = sandbox.store().picture(sandbox.userId("alice"));
    choose(profile, "Profile Image");
    profile->pictureChosen(pattern(Qt::blue));
    // The save is started directly rather than by clicking the Save button.
    profile->saveNewProfileImage();
    // The test waits for the alert rather than for the screen to close, because on failure the
    // picture screen stays open.
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return !AlertView::visibleAlerts().isEmpty(); }, 20000));
    EXPECT_EQ(alerts().first().title, "Request Failed");
    EXPECT_EQ(profile->modalViewController(), profile->photoViewController());
    EXPECT_FALSE(profile->photoViewController()->picture().isNull());
    EXPECT_FALSE(profile->isOverlayShown());
    EXPECT_EQ(profile->currentUserEngine(), "");
    EXPECT_EQ(profile->userEngine()->numberOfConnections(), 0);
    EXPECT_EQ(sandbox.store().picture(sandbox.userId("alice")), before);

    // Cancel closes it.
    profile->photoViewController()->cancelButton()->click();
    EXPECT_EQ(profile->modalViewController(), nullptr);
}
