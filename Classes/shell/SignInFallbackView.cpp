/*
 * Shows the sign-in page's address in a read-only field under a short explanation, with two
 * buttons in one vertical column. The open button runs openInBrowser(), which hands the address to
 * the desktop and shows an alert when that fails. The PIN button only re-emits its click as
 * pinRequested(), so whoever holds the view decides what the PIN step does.
 */
#include "SignInFallbackView.h"

#include "AlertView.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SignInFallbackView::SignInFallbackView(const QUrl &address, QWidget *parent)
    : QWidget(parent)
    , m_address(address)
    , m_explanation(new QLabel(this))
    , m_addressField(new QLineEdit(this))
    , m_openButton(new QPushButton(tr("Open in Browser"), this))
    , m_pinButton(new QPushButton(tr("Enter PIN"), this))
{
    setObjectName(QStringLiteral("fallbackView"));
    setAutoFillBackground(true);
    m_explanation->setWordWrap(true);
    m_explanation->setText(tr("Open this address in a web browser, sign in there and allow access. "
                              "The service then shows a PIN: enter it here to finish."));
    m_addressField->setObjectName(QStringLiteral("addressField"));
    m_addressField->setReadOnly(true);
    // Fully encoded, so the text copied from the field is the exact percent-encoded address a
    // browser can take as it is.
    m_addressField->setText(address.toString(QUrl::FullyEncoded));
    // Puts the cursor at the start, so a long address shows its scheme and host rather than its
    // tail.
    m_addressField->setCursorPosition(0);
    m_openButton->setObjectName(QStringLiteral("openButton"));
    m_pinButton->setObjectName(QStringLiteral("pinButton"));
    m_pinButton->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    layout->addWidget(m_explanation);
    layout->addWidget(m_addressField);
    layout->addWidget(m_openButton);
    layout->addWidget(m_pinButton);
    layout->addStretch(1);

    connect(m_openButton, &QPushButton::clicked, this, &SignInFallbackView::openInBrowser);
    // A signal-to-signal connection: each click is passed on as pinRequested() with nothing done
    // here.
    connect(m_pinButton, &QPushButton::clicked, this, &SignInFallbackView::pinRequested);
}

void SignInFallbackView::openInBrowser()
{
    // An invalid address is never given to the desktop. Both that case and a failed launch end in
    // the same alert.
    if (!m_address.isValid() || !QDesktopServices::openUrl(m_address))
        AlertView::showMessage(tr("Sign In"),
            tr("No web browser could be started. Copy the address "
               "into a browser by hand."));
}
