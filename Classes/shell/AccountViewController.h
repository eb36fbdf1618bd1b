#pragma once

#include "ViewController.h"

#include <QPointer>

#include <memory>

class LoadingView;
class QLabel;
class QLineEdit;
class QPushButton;
class RootViewController;
class TwitterController;

namespace Ui {
class AccountViewController;
}

// The account entry screen: a screen name and a password, appended to the
// account list without asking the service (signing in comes when the account
// is opened).
class AccountViewController : public ViewController
{
    Q_OBJECT
public:
    explicit AccountViewController(QWidget *parent = nullptr);
    ~AccountViewController() override;

    QPushButton *addAccountButton() const;
    QLineEdit *idTextField() const;
    QLineEdit *passwordTextField() const;

    RootViewController *rootViewController() const { return m_rootViewController; }
    void setRootViewController(RootViewController *root) { m_rootViewController = root; }
    TwitterController *twitterController() const { return m_twitterController; }
    void setTwitterController(TwitterController *shell) { m_twitterController = shell; }

    // The cover shown while the screen goes; its text is the screen's label.
    LoadingView *loadingView() const { return m_loadingView; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

public slots:
    void addAccountButtonPressed();
    void cancelButtonPressed();

private:
    std::unique_ptr<Ui::AccountViewController> m_ui;
    QPointer<RootViewController> m_rootViewController;
    QPointer<TwitterController> m_twitterController;
    LoadingView *m_loadingView = nullptr;
};
