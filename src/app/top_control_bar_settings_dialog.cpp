/*
 * Builds the simulation settings window that opens from the top bar and stays usable beside the
 * main window. It holds no settings of its own: it copies the items of two controls on the bar and
 * ties each copy to its original by item index. A change in the dialog is applied to the bar's
 * control with signals on, so whatever listens there reacts as if the bar itself had been used. A
 * change on the bar is shown in the copy with signals blocked, which ends the round trip.
 */
#include "app/top_control_bar.h"

#include "ui/combo_checkboxes.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

ComboCheckboxes* copyAnalysesBox(const ComboCheckboxes& source, QWidget* parent)
{
    auto* box = new ComboCheckboxes(parent);
    box->setSummaryLimit(2);
    for (int i = 0; i < source.count(); ++i)
        box->addItem(source.itemText(i), source.itemData(i), source.isItemChecked(i));
    return box;
}

QComboBox* copyFormulaCombo(const QComboBox& source, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    for (int i = 0; i < source.count(); ++i) {
        combo->addItem(source.itemText(i), source.itemData(i));
        // addItem stores only the text and the user data, so the tooltip has to be copied as a
        // role of its own.
        combo->setItemData(i, source.itemData(i, Qt::ToolTipRole), Qt::ToolTipRole);
    }
    // Set before mirrorFormula connects the copy, so taking over the current choice sends nothing
    // back to the bar.
    combo->setCurrentIndex(source.currentIndex());
    return combo;
}

// Each side follows the other; a change shown from the bar does not echo back.
void mirrorAnalyses(ComboCheckboxes* bar, ComboCheckboxes* dialog, QObject* barContext)
{
    // The index is the only link between the two boxes, so both must list the same items in the
    // same order.
    QObject::connect(dialog, &ComboCheckboxes::itemCheckedChanged, barContext,
                     [bar](int i, bool checked) {
                         if (i >= 0 && i < bar->count())
                             bar->setItemChecked(i, checked);
                     });
    QObject::connect(bar, &ComboCheckboxes::itemCheckedChanged, dialog,
                     [dialog](int i, bool checked) {
                         if (i >= 0 && i < dialog->count()) {
                             const QSignalBlocker blocker(dialog);
                             dialog->setItemChecked(i, checked);
                         }
                     });
}

// Same scheme as for the analyses: choosing item 2 in the dialog sets 2 on the bar, whose signal
// returns here and finds the dialog already at 2.
void mirrorFormula(QComboBox* bar, QComboBox* dialog, QObject* barContext)
{
    QObject::connect(dialog, &QComboBox::currentIndexChanged, barContext, [bar](int i) {
        if (i >= 0 && i < bar->count())
            bar->setCurrentIndex(i);
    });
    QObject::connect(bar, &QComboBox::currentIndexChanged, dialog, [dialog](int i) {
        if (i >= 0 && i < dialog->count()) {
            const QSignalBlocker blocker(dialog);
            dialog->setCurrentIndex(i);
        }
    });
}

} // namespace

void TopControlBar::showSimulationSettings()
{
    if (simulationSettingsDialog) {
        // Only the minimized bit is cleared, so a maximized dialog comes back maximized.
        simulationSettingsDialog->setWindowState(simulationSettingsDialog->windowState()
                                                 & ~Qt::WindowMinimized);
    } else {
        simulationSettingsDialog = createSimulationSettingsDialog();
    }
    simulationSettingsDialog->show();
    simulationSettingsDialog->raise();
    simulationSettingsDialog->activateWindow();
}

QDialog* TopControlBar::createSimulationSettingsDialog()
{
    auto* dialog = new QDialog(window(), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Simulation Settings"));
    dialog->setModal(false);

    auto* note = new QLabel(QStringLiteral("These settings are used for the next simulation run."),
                            dialog);
    note->setWordWrap(true);
    auto* form = new QFormLayout;
    if (qualityAnalysesBox) {
        ComboCheckboxes* analyses = copyAnalysesBox(*qualityAnalysesBox, dialog);
        mirrorAnalyses(qualityAnalysesBox, analyses, this);
        form->addRow(QStringLiteral("Water quality analyses"), analyses);
    }
    if (headlossFormulaCombo) {
        QComboBox* formula = copyFormulaCombo(*headlossFormulaCombo, dialog);
        mirrorFormula(headlossFormulaCombo, formula, this);
        form->addRow(QStringLiteral("Headloss formula"), formula);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // The Close button has the reject role, so the box reports it through rejected.
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);

    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addWidget(buttons);
    dialog->resize(470, 180);
    return dialog;
}
