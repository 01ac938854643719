#pragma once

#include "config/callback_registry.h"
#include "config/numeric_text.h"

#include <QHash>
#include <QJsonObject>
#include <QLocale>
#include <QObject>
#include <QString>

#include <functional>

namespace zarvo::units {

// What unit-aware views read: the display unit of every quantity under the
// active profile, number formats, locale and the specific gravity used to
// turn pressures into head. Every published change raises the revision and
// calls the listeners with it.
class UnitPresentationContext : public QObject {
public:
    using Listener = CallbackRegistry<unsigned long long>::Listener;

    // Starts at revision 1 with the given active units.
    explicit UnitPresentationContext(QJsonObject units = {});
    ~UnitPresentationContext() override;

    // The display unit code of a quantity; empty when the profile names none.
    QString unit(const QString& quantity) const;
    // The quantity's own policy, else the default one.
    NumericFormatPolicy policy(const QString& quantity) const;

    const NumericFormatPolicy& defaultPolicy() const { return defaultPolicy_; }
    const QHash<QString, NumericFormatPolicy>& policies() const { return policies_; }
    const QLocale& locale() const { return locale_; }
    quint64 revision() const { return revision_; }
    double specificGravity() const { return specificGravity_; }
    const QJsonObject& units() const { return units_; }
    const QMap<quint64, Listener>& listeners() const { return listeners_.listeners(); }

    // Calls back with the new revision for as long as the receiver lives.
    void subscribe(QObject* receiver, std::function<void(unsigned long long)> callback);
    void setUnits(const QJsonObject& units);
    void setSpecificGravity(double value);
    // The user's number formats; a quantity without its own uses the default.
    void setNumberFormats(const NumericFormatPolicy& defaultPolicy,
        const QHash<QString, NumericFormatPolicy>& policies);

private:
    void publish();

    NumericFormatPolicy defaultPolicy_;
    QHash<QString, NumericFormatPolicy> policies_;
    QLocale locale_;
    quint64 revision_ = 1;
    double specificGravity_ = 1.0;
    QJsonObject units_;
    CallbackRegistry<unsigned long long> listeners_;
};

} // namespace zarvo::units
