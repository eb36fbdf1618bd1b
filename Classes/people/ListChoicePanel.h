#pragma once

#include <QWidget>

class QLabel;
class TableView;

// The panel laid over the profile screen while a list is chosen: a prompt
// and one row per list, light text on a dark ground.
class ListChoicePanel : public QWidget
{
    Q_OBJECT
public:
    explicit ListChoicePanel(QWidget *parent = nullptr);

    QLabel *labelText() const { return m_labelText; }
    TableView *listTableView() const { return m_listTableView; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_labelText = nullptr;
    TableView *m_listTableView = nullptr;
};
