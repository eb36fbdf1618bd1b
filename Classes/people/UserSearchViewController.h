#pragma once

#include "AccountScreen.h"
#include "ScreenRouter.h"

#include <QPointer>
#include <QVariantMap>

#include "OAuthServiceClient.h"
class QLabel;
class QLineEdit;
class QPushButton;
class UserViewController;

// "Find an User": a screen name typed in, looked up on the service, and the
// user's profile opened on the More menu's navigation stack. A name nobody
// has fades in a note instead.
class UserSearchViewController : public AccountScreen
{
    Q_OBJECT
public:
    explicit UserSearchViewController(QWidget *parent = nullptr);

    // The screen whose navigation stack receives the profile.
    void setMoreViewController(ViewController *more) { m_moreViewController = more; }
    ViewController *moreViewController() const { return m_moreViewController; }
    UserViewController *userViewController() const { return m_userViewController; }

    QLineEdit *searchUserText() const { return m_searchUserText; }
    QLabel *noUserFound() const { return m_noUserFound; }
    // The note's opacity: 0 hidden, 1 shown.
    qreal noUserFoundOpacity() const;
    QVariantMap selectedDic() const { return m_selectedDic; }
    SharedPictureCache profileImagesDic() const { return m_profileImagesDic; }
    OAuthServiceClient *userSearchEngine() const;

    // The More menu calls this each time it presents the screen.
    void ready();
    // Looks the typed name up.
    void prepareFromMoreView(const QString &name);
    void cancel();

    void requestSucceeded(const QString &identifier) override;
    void requestFailed(const QString &identifier, const ServiceError &error) override;
    void userInfoReceived(const QVariantList &records, const QString &identifier) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void doit();
    void showNoUserFound();

    QPointer<ViewController> m_moreViewController;
    QPointer<UserViewController> m_userViewController;
    QLineEdit *m_searchUserText = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QLabel *m_noUserFound = nullptr;
    QVariantMap m_selectedDic;
    SharedPictureCache m_profileImagesDic;
    QPointer<OAuthServiceClient> m_userSearchEngine;
};
