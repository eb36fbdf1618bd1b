#pragma once

#include <QObject>
#include <QString>

class OAuthSignInController;
class QuillpostAppDelegate;
class TwitterController;

// Renders the main screens into PNG files, for machines without a display
// (./run demo prints the folder): adds the demo account, signs it in through
// the service's page (denying access once, then allowing it) and pictures
// every tab. Each file name says which screen it shows.
class DemoScreenshots : public QObject
{
    Q_OBJECT
public:
    DemoScreenshots(QuillpostAppDelegate &delegate, const QString &directory, QObject *parent = nullptr);

public slots:
    void run();

signals:
    void finished(int exitCode);

private:
    bool capture(const QString &name);
    // Signs the demo account in through the service's own page.
    void signIn();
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
