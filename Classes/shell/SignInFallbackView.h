#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// What the sign-in screen shows when no web engine can run: the address of
// the authorisation page, to be opened in any browser, and the way to the
// PIN screen once the service has shown the PIN there.
class SignInFallbackView : public QWidget
{
    Q_OBJECT
public:
    explicit SignInFallbackView(const QUrl &address, QWidget *parent = nullptr);

    QUrl address() const { return m_address; }
    QLineEdit *addressField() const { return m_addressField; }
    QPushButton *openButton() const { return m_openButton; }
    QPushButton *pinButton() const { return m_pinButton; }

public slots:
    // Opens the address with the desktop's browser.
    void openInBrowser();

signals:
    void pinRequested();

private:
    QUrl m_address;
    QLabel *m_explanation = nullptr;
    QLineEdit *m_addressField = nullptr;
    QPushButton *m_openButton = nullptr;
    QPushButton *m_pinButton = nullptr;
};
