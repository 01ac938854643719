/*
 * Keeps the current text of every shortcut in memory, in step with the configuration file. The
 * constructor joins the settings table with the labels below and copies the texts of the loaded
 * configuration; from then on changes go to the file and to the registry's own list, not back into
 * that record. An assignment passes the conflict check, is saved, is taken into the list and is
 * then announced by signal, so a refused or unsaved change leaves the list as it was. Resetting
 * everything follows the same path without the conflict check.
 */
#include "config/gui_shortcut_registry.h"

#include "config/gui_configuration.h"
#include "config/gui_configuration_path.h"
#include "config/gui_configuration_settings.h"
#include "config/gui_shortcut_key_text.h"

#include <QSettings>

#include <array>

namespace {

// The display strings of one shortcut, kept apart from its key and default; rows are matched to
// ids by position alone.
struct ShortcutPresentation {
    const char* label;
    const char* group;
    const char* scope;
};

// In id order.
const std::array<ShortcutPresentation, guiShortcutCount> presentations{{
    {"Toggle right sidebar", "Application", "Application"},
    {"Toggle fullscreen", "Application", "Application"},
    {"Toggle map fullscreen", "Map Navigation", "Map Monitor"},
    {"Run simulation", "Simulation", "Application"},
    {"Run simulation (alternate)", "Simulation", "Application"},
    {"Zoom in", "Map Navigation", "Map"},
    {"Zoom out", "Map Navigation", "Map"},
    {"Pan up", "Map Navigation", "Map"},
    {"Pan down", "Map Navigation", "Map"},
    {"Pan left", "Map Navigation", "Map"},
    {"Pan right", "Map Navigation", "Map"},
    {"ArcGIS SAT", "Map Providers", "Map"},
    {"OpenStreetMap", "Map Providers", "Map"},
    {"OpenTopoMap", "Map Providers", "Map"},
    {"CycloOSM", "Map Providers", "Map"},
    {"Selection mode", "Map Editor", "Map Editor"},
    {"Delete selected", "Map Editor", "Map Editor"},
    {"Add pipe / cable", "Map Editor", "Map Editor"},
    {"Add junction", "Map Editor", "Map Editor"},
    {"Add valve / switch", "Map Editor", "Map Editor"},
    {"Add demand point", "Map Editor", "Map Editor"},
    {"Add pump", "Map Editor", "Map Editor"},
    {"Add tank", "Map Editor", "Map Editor"},
    {"Add power source", "Map Editor", "Map Editor"},
    {"Add reservoir", "Map Editor", "Map Editor"},
    {"Add note", "Map Editor", "Map Editor"},
}};

// Merges both tables into one list where row i holds the id with value i, so each id appears
// exactly once.
QList<GuiShortcutDefinition> definitionTable()
{
    QList<GuiShortcutDefinition> table;
    table.reserve(guiShortcutCount);
    for (int index = 0; index < guiShortcutCount; ++index) {
        const auto id = static_cast<GuiShortcutId>(index);
        const ShortcutPresentation& presentation = presentations[static_cast<std::size_t>(index)];
        table.append({id, guiShortcutSettingKey(id), QString::fromUtf8(presentation.label),
                      QString::fromUtf8(presentation.group), QString::fromUtf8(presentation.scope),
                      guiShortcutDefaultText(id)});
    }
    return table;
}

// Zoom and pan: the map also accepts them with Shift held.
bool isNavigationId(GuiShortcutId id)
{
    // Relies on the six zoom and pan ids being adjacent in the enum.
    return id >= GuiShortcutId::MapZoomIn && id <= GuiShortcutId::MapPanRight;
}

// Whether shifted is plain plus Shift, plain holding no Shift itself.
bool isShiftVariant(QKeyCombination plain, QKeyCombination shifted)
{
    const Qt::KeyboardModifiers modifiers = plain.keyboardModifiers();
    return !modifiers.testFlag(Qt::ShiftModifier)
        && (modifiers | Qt::ShiftModifier) == shifted.keyboardModifiers();
}

// Equal sequences clash whatever the scopes of the two rows. Beyond that, a navigation key also
// claims its Shift form: with "E" on zoom in, "Shift+E" clashes for another id, and the reverse
// holds when "Shift+E" is taken first. Between two other ids, "1" and "Shift+1" can coexist.
bool clashes(GuiShortcutId rowId, const QKeySequence& row, GuiShortcutId id,
             const QKeySequence& candidate)
{
    if (row == candidate)
        return true;
    // The Shift rule applies to single chords on the same key; longer sequences clash only when
    // equal.
    if (row.count() != 1 || candidate.count() != 1 || row[0].key() != candidate[0].key())
        return false;
    return (isNavigationId(rowId) && isShiftVariant(row[0], candidate[0]))
        || (isNavigationId(id) && isShiftVariant(candidate[0], row[0]));
}

} // namespace

GuiShortcutRegistry::GuiShortcutRegistry(QObject* parent)
    : QObject(parent), definitions_(definitionTable())
{
    const GuiShortcutConfiguration& shortcuts = guiConfiguration().shortcuts;
    // Filled in the order of definitions_, because currentTexts_[i] must stay the text of
    // definitions_[i]; the rest of the class uses one index for both.
    currentTexts_.reserve(definitions_.size());
    for (const GuiShortcutDefinition& row : definitions_)
        currentTexts_.append(guiShortcutText(shortcuts, row.id));
}

const GuiShortcutDefinition* GuiShortcutRegistry::definition(GuiShortcutId id) const
{
    const int index = indexForId(id);
    return index < 0 ? nullptr : &definitions_[index];
}

// Searches by id instead of casting, and its -1 is what lets the other methods turn away an
// unknown id.
int GuiShortcutRegistry::indexForId(GuiShortcutId id) const
{
    for (int index = 0; index < definitions_.size(); ++index) {
        if (definitions_[index].id == id)
            return index;
    }
    return -1;
}

QString GuiShortcutRegistry::shortcut(GuiShortcutId id) const
{
    const int index = indexForId(id);
    return index < 0 ? QString() : currentTexts_[index];
}

QKeySequence GuiShortcutRegistry::keySequence(GuiShortcutId id) const
{
    return guiShortcutKeySequence(shortcut(id));
}

QString GuiShortcutRegistry::conflictDisplayName(GuiShortcutId id,
                                                 const QKeySequence& candidate) const
{
    // Switching a shortcut off cannot conflict, so several rows may be empty at once.
    if (candidate.isEmpty())
        return QString();
    for (int index = 0; index < definitions_.size(); ++index) {
        const GuiShortcutDefinition& row = definitions_[index];
        // The row being edited is skipped, so giving a shortcut the keys it already has is no
        // conflict.
        if (row.id == id)
            continue;
        // Texts are parsed before comparing, so a stored "ctrl+r" still blocks Ctrl+R; a row that
        // is off or unreadable blocks nothing.
        const QKeySequence rowSequence = guiShortcutKeySequence(currentTexts_[index]);
        if (!rowSequence.isEmpty() && clashes(row.id, rowSequence, id, candidate))
            return row.label;
    }
    return QString();
}

// An empty sequence is accepted and switches the shortcut off. The error text is written only on
// failure, and error may be null.
bool GuiShortcutRegistry::setShortcut(GuiShortcutId id, const QKeySequence& sequence,
                                      QString* error)
{
    const int index = indexForId(id);
    if (index < 0) {
        if (error)
            *error = QStringLiteral("Unknown keyboard shortcut.");
        return false;
    }
    const QString conflict = conflictDisplayName(id, sequence);
    if (!conflict.isEmpty()) {
        if (error)
            *error = QStringLiteral("This shortcut is already assigned to \"%1\".").arg(conflict);
        return false;
    }
    const QString text = guiShortcutDisplayText(sequence);
    // Saving comes before taking the text, so after a failed save the application goes on with the
    // old shortcut.
    if (!persistShortcut(definitions_[index], text, error))
        return false;
    // Assigning the same text again rewrites the file but emits no signal.
    if (takeText(index, text))
        emit shortcutChanged(id);
    return true;
}

bool GuiShortcutRegistry::resetShortcut(GuiShortcutId id, QString* error)
{
    const GuiShortcutDefinition* row = definition(id);
    if (!row)
        return false;
    // Goes through the conflict check, so a reset can be refused: if zoom out now holds "E", zoom
    // in cannot return to its default "E".
    return setShortcut(id, guiShortcutKeySequence(row->defaultText), error);
}

QList<GuiShortcutFailure> GuiShortcutRegistry::resetAllShortcuts()
{
    QList<GuiShortcutFailure> failures;
    bool anyChanged = false;
    for (int index = 0; index < definitions_.size(); ++index) {
        const GuiShortcutDefinition& row = definitions_[index];
        QString error;
        // Conflicts are not checked here, since rows may clash halfway: with "E" and "Q" swapped,
        // whichever is reset first meets its default on the other row. A row that fails to save
        // keeps its text, and the loop goes on.
        if (!persistShortcut(row, row.defaultText, &error)) {
            failures.append({row.id, error});
            continue;
        }
        if (takeText(index, row.defaultText)) {
            anyChanged = true;
            // Emitted while later rows still hold their old texts; shortcutsReset follows once,
            // after the whole loop, for listeners that need the final state.
            emit shortcutChanged(row.id);
        }
    }
    if (anyChanged)
        emit shortcutsReset();
    return failures;
}

void GuiShortcutRegistry::requestEdit(GuiShortcutId id)
{
    emit editShortcutRequested(id);
}

void GuiShortcutRegistry::setShortcutCaptureActive(bool active)
{
    // The state is a flag, not a count: repeated calls with true emit one signal, and a single
    // false ends the capture.
    if (captureActive_ == active)
        return;
    captureActive_ = active;
    emit shortcutCaptureActiveChanged(active);
}

bool GuiShortcutRegistry::persistShortcut(const GuiShortcutDefinition& definition,
                                          const QString& text, QString* error)
{
    QSettings settings(guiConfigurationFilePath(), QSettings::IniFormat);
    // An empty text is stored as a value rather than by removing the key, because an absent key
    // loads as the default and would switch the shortcut on again.
    settings.setValue(QStringLiteral("shortcuts/") + definition.settingKey, text);
    if (syncGuiConfigurationSettings(settings))
        return true;
    if (error)
        *error = QStringLiteral("Failed to save the keyboard shortcut configuration.");
    return false;
}

// The return value decides whether shortcutChanged is emitted, so the comparison must come before
// the assignment.
bool GuiShortcutRegistry::takeText(int index, const QString& text)
{
    if (currentTexts_[index] == text)
        return false;
    currentTexts_[index] = text;
    return true;
}

GuiShortcutRegistry* guiShortcutRegistry()
{
    // Constructed on the first call, which reads guiConfiguration() and settles the thread the
    // object belongs to; callers must not delete it.
    static GuiShortcutRegistry registry;
    return &registry;
}

QString guiShortcutPresentation(GuiShortcutId id)
{
    const QString text = guiShortcutRegistry()->shortcut(id);
    return text.isEmpty() ? QStringLiteral("\u2014") : text;
}
