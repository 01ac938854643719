/*
 * Fills a combo box with the network's time patterns and selects the stored choice. The items are
 * rebuilt only when a signature of that choice and the pattern list differs from the one kept on
 * the combo as a dynamic property. The selection is set on every call, and the combo's signals
 * stay blocked from the comparison to the end.
 */
#include "ui/entity_inspector_widget.h"

#include "model/hydraulic_data.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

const char* const kSignatureProperty = "zarvoPatternSignature";

QString bare(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces);
}

} // namespace

void EntityInspectorWidget::populateTimePatternCombo(QComboBox* combo,
    HydraulicTimePatternMode mode, const QUuid& patternUuid)
{
    if (!combo || !data_)
        return;
    const QList<HydraulicPatternTime>& patterns = data_->networkHydraulic().timePatterns;
    const int modeValue = static_cast<int>(mode);
    // The items depend on the stored choice and on every pattern's UUID and id.
    QString signature = QString::number(modeValue) + u':' + bare(patternUuid) + u'\n';
    for (const HydraulicPatternTime& pattern : patterns)
        signature += bare(pattern.uuid) + u':' + pattern.id + u'\n';

    const QSignalBlocker blocker(combo);
    if (combo->property(kSignatureProperty).toString() != signature) {
        combo->clear();
        const auto addItem = [combo](const QString& text, int itemMode, const QUuid& uuid) {
            combo->addItem(text, itemMode);
            combo->setItemData(combo->count() - 1, uuid, Qt::UserRole + 1);
        };
        addItem(QStringLiteral("Constant"), 0, QUuid());
        addItem(QStringLiteral("[Select Pattern]"), 1, QUuid());
        bool found = false;
        for (const HydraulicPatternTime& pattern : patterns) {
            addItem(pattern.id.isEmpty() ? bare(pattern.uuid) : pattern.id, 1, pattern.uuid);
            found = found || pattern.uuid == patternUuid;
        }
        // A stored UUID that no pattern has gets its own item, so the loop below can select it
        // instead of falling back to "Constant".
        if (modeValue == 1 && !patternUuid.isNull() && !found)
            addItem(QStringLiteral("[Missing Pattern] %1").arg(bare(patternUuid)), 1, patternUuid);
        combo->setProperty(kSignatureProperty, signature);
    }
    int selected = 0;
    for (int i = 0; i < combo->count(); ++i) {
        const bool modeMatches = combo->itemData(i, Qt::UserRole).toInt() == modeValue;
        // Mode 0 matches on the mode alone, so a pattern UUID left over beside it does not matter.
        // With no match the index stays 0.
        if (modeMatches
            && (modeValue == 0 || combo->itemData(i, Qt::UserRole + 1).toUuid() == patternUuid)) {
            selected = i;
            break;
        }
    }
    combo->setCurrentIndex(selected);
}
