#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUuid>

// Read-only rows of a text and a UUID (under kUuidRole) for a combo box that
// lists many entities: filled in one go, without an item object per row.
class UuidChoiceListModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Choice {
        QString text;
        QUuid uuid;

        bool operator==(const Choice&) const = default;
    };

    explicit UuidChoiceListModel(QList<Choice> choices, QObject* parent = nullptr);

    const QList<Choice>& choices() const { return choices_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<Choice> choices_;
};
