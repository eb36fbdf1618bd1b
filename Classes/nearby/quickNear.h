#pragma once

#include "NearSearchWorker.h"

#include <QList>

class MyAnno;
class NearViewController;

// The near-by map's search worker: each result with a coordinate pair in its
// author's location text becomes a map annotation (MyAnno).
class quickNear : public NearSearchWorker
{
    Q_OBJECT
public:
    quickNear(NearViewController *nearViewController, TimerSource &timers, QObject *parent = nullptr);
    // A worker of no screen, sharing the authors given (tests).
    quickNear(std::shared_ptr<NearAuthors> authors, TimerSource &timers, QObject *parent = nullptr);
    ~quickNear() override;

    NearViewController *nearViewController() const { return m_nearViewController; }
    // The annotations built so far, in the order built (a copy of the list;
    // the annotations themselves are shared and never change).
    QList<std::shared_ptr<MyAnno>> annos() const;
    bool hasAnnos() const;

protected:
    void buildItem(const QVariantMap &result, const MapCoordinate &coordinate) override;

private:
    NearViewController *m_nearViewController;
    QList<std::shared_ptr<MyAnno>> m_annos;
};
