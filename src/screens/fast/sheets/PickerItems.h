#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vt {

// The cells of the unlock picker's day grid, or the items of one of its menus.
class PickerItems : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The unlock picker fills its own lists.")

public:
    struct Item {
        QString label;
        int value = 0; // the hour or minute; the day's index in the grid
        bool enabled = true;
        bool selected = false;
        bool today = false;
        bool firstOfMonth = false;
        bool operator==(const Item&) const = default;
    };
    enum Role { Label = Qt::UserRole + 1, Value, Enabled, Selected, Today, FirstOfMonth };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QList<Item>& items() const { return items_; }
    // Keeps the delegates (and their keyboard focus) when only the contents change.
    void setItems(QList<Item> items);

private:
    QList<Item> items_;
};

} // namespace vt
