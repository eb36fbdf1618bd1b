/*
 * Builds a row of checkable tool buttons, one per title, held in an exclusive button group whose
 * ids are the segment indexes. The group's idClicked signal is forwarded as valueChanged, so only
 * a user's click reaches it, never setChecked from code. Index lookups go through
 * m_buttons.value(), which gives null for an index out of range, so the title and selection
 * setters then do nothing.
 */
#include "SegmentedControl.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

// Only the outer ends get rounded corners: with three titles, segment 0 rounds its left side,
// segment 2 its right side and segment 1 neither; a single title rounds both sides.
QString segmentStyle(bool first, bool last)
{
    const QString left = first ? QStringLiteral("5px") : QStringLiteral("0px");
    const QString right = last ? QStringLiteral("5px") : QStringLiteral("0px");
    return QStringLiteral("QToolButton { color: white; background: rgba(255,255,255,40);"
                          " border: 1px solid rgba(255,255,255,120); padding: 4px 10px;"
                          " border-top-left-radius: %1; border-bottom-left-radius: %1;"
                          " border-top-right-radius: %2; border-bottom-right-radius: %2; }"
                          " QToolButton:checked { background: #3a78c8; }")
        .arg(left, right);
}

} // namespace

SegmentedControl::SegmentedControl(const QStringList &titles, QWidget *parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    auto *layout = new QHBoxLayout(this);
    // No margins and no spacing, so the buttons touch and read as one joined control.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new QToolButton(this);
        button->setText(titles[i]);
        button->setCheckable(true);
        button->setStyleSheet(segmentStyle(i == 0, i == titles.size() - 1));
        // The id given here is the segment's index, so checkedId() answers selectedSegmentIndex()
        // directly.
        m_group->addButton(button, i);
        layout->addWidget(button);
        m_buttons.append(button);
    }
    m_group->setExclusive(true);
    // idClicked is sent for clicks only, which keeps setSelectedSegmentIndex() from emitting
    // valueChanged.
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedControl::valueChanged);
}

QString SegmentedControl::titleForSegmentAtIndex(int index) const
{
    const QToolButton *button = m_buttons.value(index);
    return button ? button->text() : QString();
}

void SegmentedControl::setTitleForSegmentAtIndex(const QString &title, int index)
{
    if (QToolButton *button = m_buttons.value(index))
        button->setText(title);
}

int SegmentedControl::selectedSegmentIndex() const
{
    return m_group->checkedId();
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    if (QToolButton *button = m_buttons.value(index))
        button->setChecked(true);
}
