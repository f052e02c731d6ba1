#include "StoreCheck.h"

#include "SecureStore.h"

#include <QRandomGenerator>

namespace vt {

namespace {
constexpr const char* kProbeAccount = "store-check";
} // namespace

bool storeKeepsItems(SecureStore& store) {
    const QString account = QString::fromLatin1(kProbeAccount);
    QByteArray probe(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(probe.data()),
                                          probe.size() / qsizetype(sizeof(quint32)));
    const bool kept = store.save(probe, account) && store.load(account) == probe;
    store.remove(account);
    return kept;
}

} // namespace vt
