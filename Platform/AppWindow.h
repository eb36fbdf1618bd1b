#pragma once

#include <QPointer>
#include <QWidget>

class ActivitySpinner;
class QLabel;
class ViewController;

// The application window: a thin status strip at the top (the application's
// name and the network activity spinner) over one root screen that fills the
// rest. It opens phone-sized and can be resized. QWidget::saveGeometry() and
// restoreGeometry() give and take the bytes to keep between runs.
class AppWindow : public QWidget
{
    Q_OBJECT
public:
    explicit AppWindow(QWidget *parent = nullptr);

    // The window takes the screen as its child.
    void setRootViewController(ViewController *controller);
    ViewController *rootViewController() const { return m_root; }

    // The area the root screen fills (the window less the status strip).
    QWidget *contentArea() const { return m_content; }
    QWidget *statusStrip() const { return m_strip; }
    ActivitySpinner *activitySpinner() const { return m_spinner; }

    // 320 x 480 points at a desktop scale, within the screen's available area.
    static QSize defaultSize();

private:
    void updateSpinner(bool visible);

    QWidget *m_strip = nullptr;
    QLabel *m_name = nullptr;
    ActivitySpinner *m_spinner = nullptr;
    QWidget *m_content = nullptr;
    QPointer<ViewController> m_root;
};
