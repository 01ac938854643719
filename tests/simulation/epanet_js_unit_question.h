#pragma once

#include "dialog_finder.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTest>

inline const QString epanet_js_unit_dialog_title = "Unit system for imported EPANET-JS project";

// Answers the unit-system question with Cancel, as a user would, when the
// import asks it; the import's warnings come only after it. False when
// neither the question nor the warnings came.
inline bool cancelUnitQuestion()
{
    if (!QTest::qWaitFor([] {
            return openWindow<QDialog>(epanet_js_unit_dialog_title)
                   || openWindow<QMessageBox>("Project imported with warnings");
        }))
        return false;
    if (QDialog* question = openWindow<QDialog>(epanet_js_unit_dialog_title))
        QTest::mouseClick(question->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    return true;
}
