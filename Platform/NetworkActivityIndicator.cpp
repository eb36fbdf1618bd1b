/*
 * Every change goes through setCount, which emits visibleChanged only when the count crosses zero:
 * show() from 1 to 2 emits nothing, and hide() from 1 to 0 emits false.
 */
#include "NetworkActivityIndicator.h"

NetworkActivityIndicator &NetworkActivityIndicator::shared()
{
    static NetworkActivityIndicator indicator;
    return indicator;
}

void NetworkActivityIndicator::show()
{
    setCount(m_count + 1);
}

void NetworkActivityIndicator::hide()
{
    setCount(qMax(0, m_count - 1));
}

void NetworkActivityIndicator::setVisible(bool visible)
{
    setCount(visible ? 1 : 0);
}

void NetworkActivityIndicator::setCount(int count)
{
    const bool wasVisible = isVisible();
    m_count = count;
    if (isVisible() != wasVisible)
        emit visibleChanged(isVisible());
}
