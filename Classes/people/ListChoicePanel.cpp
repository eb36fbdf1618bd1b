/*
 * Builds the list-choice panel: a wrapping bold prompt above a frameless table, both on the same
 * dark ground. The table's viewport is painted in that colour as well, so no lighter strip shows
 * between rows.
 */
#include "ListChoicePanel.h"

#include "TableView.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The panel's table: its rows on the panel's dark ground.
class DarkTableView : public TableView
{
public:
    using TableView::TableView;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), QColor(20, 24, 30));
    }
};

} // namespace

ListChoicePanel::ListChoicePanel(QWidget *parent)
    : QWidget(parent)
    , m_labelText(new QLabel(this))
    , m_listTableView(new DarkTableView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    m_labelText->setWordWrap(true);
    m_labelText->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background: transparent;"));
    layout->addWidget(m_labelText);
    // Stretch 1 gives the table all the height the prompt does not take.
    layout->addWidget(m_listTableView, 1);
    m_listTableView->setRowHeight(44);
    m_listTableView->setFrameShape(QFrame::NoFrame);
}

void ListChoicePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(20, 24, 30));
}
