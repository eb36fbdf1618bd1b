#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class ActionSheet;
#include <QWidget>

class ActionSheetDelegate
{
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet *actionSheet, int buttonIndex) = 0;
};

// A list of choices that rises from the bottom of the window, over a dimmed
// screen. Button indices: the destructive button (when given) is 0, the other
// buttons follow, the cancel button (when given) is last. A press on the dimmed
// area counts as cancel. Once shown, the sheet deletes itself after it is
// dismissed.
class ActionSheet : public QObject
{
    Q_OBJECT
public:
    struct Shown
    {
        QString title;
        QStringList buttons;
    };

    ActionSheet(QString title, ActionSheetDelegate *delegate, const QString &cancelButtonTitle,
        const QString &destructiveButtonTitle, const QStringList &otherButtonTitles = {}, QObject *parent = nullptr);
    ~ActionSheet() override;

    QString title() const { return m_title; }
    int numberOfButtons() const { return int(m_buttons.size()); }
    QString buttonTitleAtIndex(int index) const { return m_buttons.value(index); }
    QStringList buttonTitles() const { return m_buttons; }
    int cancelButtonIndex() const { return m_cancelIndex; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }

    // Shows the sheet over the window of `view`.
    void showInView(QWidget *view);
    bool isVisible() const { return m_visible; }
    // As if the user had clicked that button.
    void dismissWithClickedButtonIndex(int buttonIndex);

    // The cover widget while shown.
    QWidget *overlay() const { return m_overlay; }

    static QList<ActionSheet *> visibleActionSheets();
    static QList<Shown> visibleSheets();
    static void dismissAll();

signals:
    void clickedButtonAtIndex(int buttonIndex);
    void dismissed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finish();

    QString m_title;
    ActionSheetDelegate *m_delegate = nullptr;
    QStringList m_buttons;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    bool m_visible = false;
    QPointer<QWidget> m_overlay;
};
