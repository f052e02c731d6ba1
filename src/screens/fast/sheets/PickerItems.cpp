/*
 * Serves a flat list of picker items to QML, one row per item with six roles.
 */
#include "screens/fast/sheets/PickerItems.h"

namespace vt {

int PickerItems::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant PickerItems::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= items_.size())
        return {};
    const Item& item = items_[index.row()];
    switch (role) {
    case Label:
        return item.label;
    case Value:
        return item.value;
    case Enabled:
        return item.enabled;
    case Selected:
        return item.selected;
    case Today:
        return item.today;
    case FirstOfMonth:
        return item.firstOfMonth;
    default:
        return {};
    }
}

QHash<int, QByteArray> PickerItems::roleNames() const {
    // The Enabled role reaches QML under the name "allowed", not "enabled".
    return {{Label, "label"},       {Value, "value"}, {Enabled, "allowed"},
            {Selected, "selected"}, {Today, "today"}, {FirstOfMonth, "firstOfMonth"}};
}

void PickerItems::setItems(QList<Item> items) {
    if (items == items_)
        return;
    // A changed count needs a reset, since the old rows cannot be matched to the new ones. An
    // equal count keeps every delegate and reports all rows changed, so 42 new month cells
    // replacing 42 old ones refresh rows 0 to 41 in place.
    if (items.size() != items_.size()) {
        beginResetModel();
        items_ = std::move(items);
        endResetModel();
        return;
    }
    items_ = std::move(items);
    emit dataChanged(index(0), index(int(items_.size()) - 1));
}

} // namespace vt
