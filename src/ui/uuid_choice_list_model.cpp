/*
 * Serves a fixed list of text and UUID pairs, moved in at construction, to Qt views through the
 * two overrides a flat list model needs.
 */
#include "ui/uuid_choice_list_model.h"

#include "ui/inspector_item_roles.h"

#include <utility>

UuidChoiceListModel::UuidChoiceListModel(QList<Choice> choices, QObject* parent)
    : QAbstractListModel(parent)
    , choices_(std::move(choices))
{
}

int UuidChoiceListModel::rowCount(const QModelIndex& parent) const
{
    // Qt asks for the children of each row too; a flat list must answer zero for them.
    return parent.isValid() ? 0 : static_cast<int>(choices_.size());
}

QVariant UuidChoiceListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= choices_.size())
        return QVariant();
    const Choice& choice = choices_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return choice.text;
    case kUuidRole:
        return choice.uuid;
    default:
        return QVariant();
    }
}
