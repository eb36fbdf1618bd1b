#pragma once

#include "NearSearchWorker.h"

#include <QList>

class ArCoordinate;
class TheArViewController;

// The augmented-reality view's search worker: as the map's, but each result
// becomes a place of the overlay, titled with its author.
class ArNear : public NearSearchWorker
{
    Q_OBJECT
public:
    ArNear(TheArViewController *theArViewController, TimerSource &timers, QObject *parent = nullptr);
    // A worker of no screen, sharing the authors given (tests).
    ArNear(std::shared_ptr<NearAuthors> authors, TimerSource &timers, QObject *parent = nullptr);
    ~ArNear() override;

    TheArViewController *theArViewController() const { return m_theArViewController; }
    QList<std::shared_ptr<ArCoordinate>> annos() const;
    bool hasAnnos() const;

protected:
    void buildItem(const QVariantMap &result, const MapCoordinate &coordinate) override;

private:
    TheArViewController *m_theArViewController;
    QList<std::shared_ptr<ArCoordinate>> m_annos;
};
