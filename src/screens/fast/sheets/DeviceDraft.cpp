#include "screens/fast/sheets/DeviceDraft.h"

#include "fast/UserText.h"

namespace vt {

namespace {
// Stores the cut text; tells the field whenever what it holds differs from the store,
// so an over-long edit is taken back even when the stored text stays the same.
bool storeCut(QString& stored, const QString& text, int limit) {
    const QString cut = firstCharacters(text, limit);
    const bool changed = stored != cut || cut != text;
    stored = cut;
    return changed;
}
} // namespace

void DeviceDraft::setDevice(FastFlow::Device device) {
    if (device_ == device)
        return;
    device_ = device;
    emit deviceChanged();
}

void DeviceDraft::setName(const QString& name) {
    if (storeCut(name_, name, kNameLimit))
        emit nameChanged();
}

void DeviceDraft::setNote(const QString& note) {
    if (storeCut(note_, note, kNoteLimit))
        emit noteChanged();
}

QString DeviceDraft::namePlaceholder() const {
    return device_ == FastFlow::Device::Ipad
               ? QStringLiteral("Like \u201cQuen\u2019s iPad Air\u201d")
               : QStringLiteral("Like \u201cQuen\u2019s iPhone 14 Pro Max\u201d");
}

void DeviceDraft::load(FastFlow* flow) {
    if (!flow)
        return;
    setDevice(flow->device());
    setName(flow->deviceName());
    setNote(flow->note());
}

void DeviceDraft::save(FastFlow* flow) const {
    if (!flow)
        return;
    flow->setDevice(device_);
    flow->setDeviceName(trimmedText(name_));
    flow->setNote(trimmedText(note_));
}

} // namespace vt
