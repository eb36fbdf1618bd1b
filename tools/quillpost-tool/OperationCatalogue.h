#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ServiceClient;

// The client's operations by name, each with the "name=value" arguments it
// takes. Numbers missing from the command line count as 0, texts as absent.
class OperationCatalogue
{
public:
    using Values = QMap<QString, QString>;

    struct Operation
    {
        QString name;
        QStringList parameters;
        std::function<QString(ServiceClient &, const Values &)> call;
    };

    static const QList<Operation> &operations();
    static std::optional<Operation> find(const QString &name);
    // "name p1= p2= ..." lines for the usage text.
    static QStringList describe();
};
