/*
 * Drives the add-account screen. loadView builds the form and wires the buttons and Return keys.
 * addAccountButtonPressed checks the typed name and password, hands them to AccountList, passes
 * the new list to the root screen and closes itself. The loading cover made in loadView is shown
 * over the screen as it is dismissed, and hidden again each time the screen appears. Cancel only
 * clears the fields and dismisses.
 */
#include "AccountViewController.h"

#include "AccountList.h"
#include "AlertView.h"
#include "CredentialStore.h"
#include "LoadingView.h"
#include "RootViewController.h"
#include "ui_AccountViewController.h"

#include <QLabel>
#include <QTimer>

AccountViewController::AccountViewController(QWidget *parent)
    : ViewController(parent)
    , m_ui(std::make_unique<Ui::AccountViewController>())
{
    setTitle(tr("Add Account"));
}

AccountViewController::~AccountViewController() = default;

QPushButton *AccountViewController::addAccountButton() const
{
    return m_ui->addAccountButton;
}

QLineEdit *AccountViewController::idTextField() const
{
    return m_ui->idTextField;
}

QLineEdit *AccountViewController::passwordTextField() const
{
    return m_ui->passwordTextField;
}

void AccountViewController::loadView()
{
    m_ui->setupUi(this);
    m_loadingView = new LoadingView(this);
    m_loadingView->hide();
    connect(m_ui->addAccountButton, &QPushButton::clicked, this, &AccountViewController::addAccountButtonPressed);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &AccountViewController::cancelButtonPressed);
    connect(m_ui->passwordTextField, &QLineEdit::returnPressed, this, &AccountViewController::addAccountButtonPressed);
    // Return in the name field moves on to the password; Return there adds the account, like the
    // button.
    connect(m_ui->idTextField, &QLineEdit::returnPressed, m_ui->passwordTextField, qOverload<>(&QWidget::setFocus));
}

void AccountViewController::viewDidLoad()
{
    // Runs after loadView, which created the cover, so m_loadingView is set here.
    m_loadingView->setText(tr("Checking your account information"));
    m_ui->idTextField->setFocus();
}

void AccountViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    m_loadingView->hide();
    // Focus is set on the next event-loop pass, once the appearing view is on screen, rather than
    // while it is still being shown.
    QTimer::singleShot(0, m_ui->idTextField, qOverload<>(&QWidget::setFocus));
}

void AccountViewController::addAccountButtonPressed()
{
    // The name is trimmed but the password is kept as typed, since spaces may belong to a
    // password.
    const QString screenName = m_ui->idTextField->text().trimmed();
    const QString password = m_ui->passwordTextField->text();
    // An entry without a screen name could never be opened or signed in.
    if (screenName.isEmpty()) {
        m_ui->idTextField->setFocus();
        return;
    }
    // Pasted text can carry characters no one can type; they would be kept
    // cut short or not at all.
    const bool badName = AccountList::hasControlCharacter(screenName);
    // The name is checked first: when both are bad, only the name message shows and focus goes to
    // the name field.
    if (badName || AccountList::hasControlCharacter(password)) {
        AlertView::showMessage(tr("Invalid Account"),
            badName ? tr("The screen name contains a control character, such as a NUL or a line break. "
                         "Type the screen name again without it.")
                    : tr("The password contains a control character, such as a NUL or a line break. "
                         "Type the password again without it."));
        (badName ? m_ui->idTextField : m_ui->passwordTextField)->setFocus();
        return;
    }
    CredentialStore &credentials = CredentialStore::shared();
    bool passwordStored = true;
    // The list is written to disk here. A fresh AccountList over the shared store is enough, since
    // it holds nothing besides the store reference.
    const QVariantList entries = AccountList(credentials).addEntry(screenName, password, &passwordStored);
    if (m_rootViewController) {
        m_rootViewController->setAccountsList(entries);
        m_rootViewController->reloadTable();
    }
    // Both fields are cleared so the typed password is not still in the form the next time the
    // screen is shown.
    m_ui->idTextField->clear();
    m_ui->passwordTextField->clear();
    m_loadingView->showOver(this);
    dismissModalViewControllerAnimated(true);
    // The account is kept even when the store refused the password; the user is only told, with
    // the store's last error text.
    if (!passwordStored) {
        AlertView::showMessage(tr("Password Not Saved"),
            tr("The account was added, but its password could not be stored securely: %1. "
               "Picture uploads will ask for it again.")
                .arg(credentials.lastError()));
    }
}

void AccountViewController::cancelButtonPressed()
{
    m_ui->idTextField->clear();
    m_ui->passwordTextField->clear();
    dismissModalViewControllerAnimated(true);
}
