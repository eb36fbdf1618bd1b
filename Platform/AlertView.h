#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class AlertView;
#include <QDialog>

class AlertViewDelegate
{
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex) = 0;
};

// A short message with buttons, shown over the active window without
// blocking: show() returns at once, and the choice arrives later through
// clickedButtonAtIndex() and the delegate. Button indices: the cancel button
// (when given) is 0, the other buttons follow in order. Once shown, the alert
// deletes itself after it is dismissed.
class AlertView : public QObject
{
    Q_OBJECT
public:
    // What an alert on screen says, for tests and diagnostics.
    struct Shown
    {
        QString title;
        QString message;
        QStringList buttons;
    };

    AlertView(QString title, QString message, AlertViewDelegate *delegate, const QString &cancelButtonTitle,
        const QStringList &otherButtonTitles = {}, QObject *parent = nullptr);
    ~AlertView() override;

    // An alert with the single button "OK"; owned by the application until
    // it is dismissed.
    static AlertView *showMessage(const QString &title, const QString &message);

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    int numberOfButtons() const { return int(m_buttons.size()); }
    QString buttonTitleAtIndex(int index) const { return m_buttons.value(index); }
    QStringList buttonTitles() const { return m_buttons; }
    // -1 without a cancel button.
    int cancelButtonIndex() const { return m_cancelIndex; }

    void show();
    bool isVisible() const { return m_visible; }
    // As if the user had clicked that button.
    void dismissWithClickedButtonIndex(int buttonIndex);

    QDialog *dialog() const { return m_dialog; }

    static QList<AlertView *> visibleAlertViews();
    static QList<Shown> visibleAlerts();
    // Closes every alert on screen without reporting a button.
    static void dismissAll();

signals:
    void clickedButtonAtIndex(int buttonIndex);
    void dismissed();

private:
    void buildDialog();
    void finish();

    QString m_title;
    QString m_message;
    AlertViewDelegate *m_delegate = nullptr;
    QStringList m_buttons;
    int m_cancelIndex = -1;
    bool m_visible = false;
    QPointer<QDialog> m_dialog;
};
