#pragma once

#include <QObject>
#include <QString>

class OAuthSignInController;
class QuillpostAppDelegate;
class ViewController;
class TwitterController;

// Renders the main screens into PNG files, for machines without a display
// (./run demo prints the folder): adds the demo account, signs it in through
// the service's page (denying access once, then allowing it), pictures every
// tab, then a tweet page, a picture and a web page opened from it, the
// writing steps and the people screens. Each file name says which screen it
// shows.
class DemoScreenshots : public QObject
{
    Q_OBJECT
public:
    DemoScreenshots(QuillpostAppDelegate &delegate, QString directory, QObject *parent = nullptr);

public slots:
    void run();

signals:
    void finished(int exitCode);

private:
    bool capture(const QString &name);
    // Signs the demo account in through the service's own page.
    void signIn();
    // A tweet page with a picture and a reply line, its picture, and a web
    // page it links to.
    void captureTweetScreens();
    // The near-by map, its list and the augmented-reality view, opened from `from`.
    void captureNearBy(ViewController *from);
    // Search, trends, the public timeline, bob's tweets, favorites, friends
    // and followers, and one of alice's lists.
    void pictureMoreTimelines();
    // Posts a tweet with a picture and a map link, a reply and a message.
    void writeAndPost(TwitterController *shell);
    // Chooses the demo account's row and waits for the sign-in page.
    OAuthSignInController *openSignIn();
    // bob's profile, "My Profile" with its Edit sheet, the lists screen and
    // a list's tweets, opened from the More tab as its rows open them.
    void picturePeople();

    QuillpostAppDelegate &m_delegate;
    QString m_directory;
    int m_failures = 0;
};
