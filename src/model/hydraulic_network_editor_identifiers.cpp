#include "hydraulic_network_editor.h"

#include <vector>

namespace {

// The numbers n in 1..limit for which prefix + n (plain decimal, no sign, no
// leading zero) equals an identifier exactly. One pass over the scope gives
// the same answer as comparing every candidate with every identifier.
class TakenNumbers {
public:
    TakenNumbers(const QString& prefix, qsizetype scopeSize)
        : prefix_(prefix),
          taken_(static_cast<std::size_t>(scopeSize) + 2, false),
          maximumDigits_(QString::number(scopeSize + 1).size())
    {
    }

    void mark(const QString& id)
    {
        const qsizetype number = numberOf(id);
        if (number > 0)
            taken_[static_cast<std::size_t>(number)] = true;
    }

    // With k identifiers in the scope, one of 1..k+1 is always free.
    QString firstFree() const
    {
        std::size_t number = 1;
        while (taken_[number])
            ++number;
        return prefix_ + QString::number(number);
    }

private:
    // Reads the characters in place: this runs once per identifier of the
    // scope on every new entity.
    qsizetype numberOf(const QString& id) const
    {
        const qsizetype digitCount = id.size() - prefix_.size();
        if (digitCount <= 0 || digitCount > maximumDigits_)
            return 0;
        const QChar* text = id.constData();
        for (qsizetype i = 0; i < prefix_.size(); ++i) {
            if (text[i] != prefix_.at(i))
                return 0;
        }
        if (text[prefix_.size()] == u'0')
            return 0;
        const qsizetype limit = static_cast<qsizetype>(taken_.size()) - 1;
        qsizetype number = 0;
        for (qsizetype i = prefix_.size(); i < id.size(); ++i) {
            const char16_t digit = text[i].unicode();
            if (digit < u'0' || digit > u'9')
                return 0;
            number = number * 10 + (digit - u'0');
        }
        return number <= limit ? number : 0;
    }

    QString prefix_;
    std::vector<bool> taken_;
    qsizetype maximumDigits_;
};

template <typename... Lists>
QString nextIdentifier(const QString& prefix, const Lists&... lists)
{
    TakenNumbers taken(prefix, (lists.size() + ...));
    (
        [&] {
            for (const auto& entity : lists)
                taken.mark(entity.id);
        }(),
        ...);
    return taken.firstFree();
}

} // namespace

QString HydraulicNetworkEditor::nextNodeId(const QString& prefix) const
{
    const NetworkHydraulic& network = network_;
    return nextIdentifier(prefix, network.junctions, network.reservoirs, network.tanks);
}

QString HydraulicNetworkEditor::nextLinkId(const QString& prefix) const
{
    const NetworkHydraulic& network = network_;
    return nextIdentifier(prefix, network.pipes, network.pumps, network.valves);
}

QString HydraulicNetworkEditor::nextDemandPointId() const
{
    return nextIdentifier(QStringLiteral("DP"), std::as_const(network_).demandPoints);
}

QString HydraulicNetworkEditor::nextWaterMeterId() const
{
    const RecordList<HydraulicDemandPoint>& points = std::as_const(network_).demandPoints;
    TakenNumbers taken(QStringLiteral("M"), points.size());
    for (const HydraulicDemandPoint& point : points) {
        if (point.meter)
            taken.mark(point.meter->id);
    }
    return taken.firstFree();
}

QString HydraulicNetworkEditor::nextSimpleControlId() const
{
    return nextIdentifier(QStringLiteral("C"), std::as_const(network_).controlsSimple);
}
