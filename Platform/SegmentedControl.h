#pragma once

#include <QList>
#include <QWidget>

class QButtonGroup;
class QToolButton;

// A row of joined buttons of which one is chosen, as on a tool bar.
class SegmentedControl : public QWidget
{
    Q_OBJECT
public:
    explicit SegmentedControl(const QStringList &titles, QWidget *parent = nullptr);

    int numberOfSegments() const { return int(m_buttons.size()); }
    QString titleForSegmentAtIndex(int index) const;
    void setTitleForSegmentAtIndex(const QString &title, int index);
    // -1 when none is chosen.
    int selectedSegmentIndex() const;
    // Chooses a segment without telling valueChanged().
    void setSelectedSegmentIndex(int index);
    QToolButton *segment(int index) const { return m_buttons.value(index); }

signals:
    // The user chose a segment.
    void valueChanged(int index);

private:
    QButtonGroup *m_group = nullptr;
    QList<QToolButton *> m_buttons;
};
