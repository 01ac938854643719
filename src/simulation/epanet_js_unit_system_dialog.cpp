/*
 * Builds the dialog that follows an import and applies its answer to the shared
 * UnitProfileManager. The selections are first matched with a read-only profile, and the match
 * decides the introduction, whether a copy check box exists and what Ok does: use the built-in
 * profile, or create one from the selections. The widgets are children of the dialog, and the Ok
 * handler reads them through a small struct of pointers. The dialog opens without blocking, so the
 * handlers work on captured copies.
 */
#include "simulation/epanet_js_unit_system_dialog.h"

#include "config/unit_profile_manager.h"
#include "import/epanet_js_unit_profile.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSet>
#include <QVBoxLayout>

namespace {

using zarvo::units::UnitProfileManager;

// Free functions have no class to supply a translation context, so it is named here. A text filed
// under another context would not be found and would show untranslated.
QString tr(const char* text)
{
    return QCoreApplication::translate("SimulationManager", text);
}

// An empty name stands for no match, so a profile without a name would count as unmatched.
struct BuiltinMatch {
    QString id;
    QString name;
    bool matched() const { return !name.isEmpty(); }
};

// The id comes from the selections and the name from the manager's list. Only a read-only profile
// counts, so an editable one with the same id is not presented as built in.
BuiltinMatch matchingBuiltin(const UnitProfileManager& manager, const QJsonObject& selections)
{
    const QString id = EpanetJsUnitProfile::matchingBuiltinId(selections);
    for (const UnitProfileManager::Profile& profile : manager.profileList) {
        if (profile.readOnly && profile.id == id)
            return {id, profile.name};
    }
    return {};
}

// Names are compared exactly, case included, with those of all profiles. For a network called Town
// the first try is "Town (EPANET-JS units)"; if that is taken, the next is "Town (EPANET-JS units)
// (2)", then the same with (3).
QString uniqueProfileName(const UnitProfileManager& manager, const QString& networkName)
{
    const QString trimmed = networkName.trimmed();
    const QString suggestion = trimmed.isEmpty() ? tr("Imported EPANET-JS units")
                                                 : tr("%1 (EPANET-JS units)").arg(trimmed);
    QSet<QString> taken;
    for (const UnitProfileManager::Profile& profile : manager.profileList)
        taken.insert(profile.name);
    QString name = suggestion;
    for (int number = 2; taken.contains(name); ++number)
        name = QStringLiteral("%1 (%2)").arg(suggestion, QString::number(number));
    return name;
}

// These labels also show profile names and unit choices. Qt's automatic format would render text
// that looks like markup, so the format is fixed to plain.
QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QString introduction(const BuiltinMatch& match)
{
    if (match.matched())
        return tr("The imported project's units match the built-in \"%1\" unit system. You can use "
                  "it directly; no new unit system is needed.\n\nIf you prefer your own named unit "
                  "system that you can edit later, you can create a copy instead. You can also do "
                  "this at any time in Settings → Units.")
            .arg(match.name);
    return tr("The imported project's units do not match any built-in ZARVO unit system. You can "
              "create a named, editable unit system using these display preferences.\n\nThis is "
              "optional: importing the project does not depend on it. You can also set up a custom "
              "unit system later in Settings → Units.");
}

// The box opens without blocking and frees itself once closed. The unit system dialog stays open
// beneath it, so the name can be corrected.
void showInvalidNameBox(QDialog* dialog)
{
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Invalid unit profile name"),
        tr("The profile name must be nonempty and unique. Choose a different name."),
        QMessageBox::Ok, dialog);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// The widgets the Ok handler reads; children of the dialog.
struct Choices {
    // Null when no built-in profile matched.
    QCheckBox* copy = nullptr;
    QLineEdit* name = nullptr;
    QCheckBox* activate = nullptr;
};

// With a match and no copy wanted, nothing is created and the dialog closes whether or not the
// built-in profile is activated. Otherwise a profile is created, and a refusal by the manager
// leaves the dialog open.
void acceptChoices(QDialog* dialog, const Choices& choices, const BuiltinMatch& match,
                   const QJsonObject& selections)
{
    UnitProfileManager& manager = UnitProfileManager::instance();
    // The match is tested first because copy is null without one; the short circuit keeps it from
    // being read.
    if (match.matched() && !choices.copy->isChecked()) {
        // Saved and announced only when the selection succeeds; with the box unticked the active
        // unit system stays as it is.
        if (choices.activate->isChecked() && manager.collection.select(match.id.toStdString())) {
            manager.persist();
            manager.notify(nullptr);
        }
        dialog->accept();
        return;
    }
    // The suggested name was unique when the dialog opened, but it may have been edited or taken
    // since, so the manager's answer decides.
    if (manager.createFromUnits(choices.name->text().trimmed(), selections,
                                choices.activate->isChecked(), nullptr))
        dialog->accept();
    else
        showInvalidNameBox(dialog);
}

// Needs a match. The built-in profile is the starting choice, so the name row begins hidden;
// ticking the copy box shows it and makes the activation box speak of the new unit system.
void linkCopyChoice(const Choices& choices, QLabel* nameLabel, const BuiltinMatch& match)
{
    const QString useBuiltin = tr("Use \"%1\" after import").arg(match.name);
    const QString useNew = tr("Use the new unit system after import");
    choices.activate->setText(useBuiltin);
    nameLabel->setVisible(false);
    choices.name->setVisible(false);
    // The lambda outlives this call, hence the copies of the pointers and of both texts. The
    // connection ends with the activation box, its context object.
    QObject::connect(choices.copy, &QCheckBox::toggled, choices.activate,
                     [choices, nameLabel, useBuiltin, useNew](bool checked) {
                         nameLabel->setVisible(checked);
                         choices.name->setVisible(checked);
                         choices.activate->setText(checked ? useNew : useBuiltin);
                     });
}

} // namespace

QDialog* openEpanetJsUnitSystemDialog(QWidget* parent, const QJsonObject& selections,
                                      const QStringList& unavailable, const QString& networkName)
{
    const UnitProfileManager& manager = UnitProfileManager::instance();
    const BuiltinMatch match = matchingBuiltin(manager, selections);

    auto* dialog = new QDialog(parent);
    dialog->setWindowTitle(tr("Unit system for imported EPANET-JS project"));
    dialog->setMinimumWidth(460);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(plainLabel(introduction(match), dialog));

    Choices choices;
    if (match.matched()) {
        choices.copy = new QCheckBox(tr("Create a named, editable copy instead"), dialog);
        layout->addWidget(choices.copy);
    }
    auto* nameLabel = plainLabel(tr("New unit system name:"), dialog);
    choices.name = new QLineEdit(uniqueProfileName(manager, networkName), dialog);
    nameLabel->setBuddy(choices.name);
    layout->addWidget(nameLabel);
    layout->addWidget(choices.name);
    if (!unavailable.isEmpty())
        layout->addWidget(plainLabel(
            tr("Some source unit choices are not available as ZARVO display settings: %1\nA custom "
               "unit system cannot reproduce those particular choices. This does not affect the "
               "imported network values.")
                .arg(unavailable.join(QStringLiteral(", "))),
            dialog));
    choices.activate = new QCheckBox(tr("Use the new unit system after import"), dialog);
    choices.activate->setChecked(true);
    layout->addWidget(choices.activate);
    // Comes after the widgets are made, since it hides the name row and rewrites the text of the
    // activation box.
    if (match.matched())
        linkCopyChoice(choices, nameLabel, match);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // This function has returned by the time Ok is pressed, so its reference parameters may no
    // longer be used; the selections go in as a copy. Ok is not wired straight to accept, because
    // a refused name must keep the dialog open.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog,
                     [dialog, choices, match, selections] {
                         acceptChoices(dialog, choices, match, selections);
                     });
    dialog->open();
    return dialog;
}
