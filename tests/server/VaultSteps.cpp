#include "VaultSteps.h"

namespace vt::test::vault {

QJsonObject createBody(const QString& pin, qint64 delayMs, const QString& name) {
    return {{"p_name", name},
            {"p_delay_duration_ms", delayMs},
            {"p_skips_assistive_access_setup", true},
            {"p_flow_position", "ceremony.pass3"},
            {"p_pin", pin}};
}

QByteArray lockPath(const QString& id) {
    return "/rest/v1/vaults?id=eq." + id.toUtf8() +
           "&select=id,name,device,note,locked_at,delay_duration_ms";
}

QJsonObject lockBody(const QString& note) {
    return {{"lock_status", "retrieval_pending"},
            {"flow_position", "done"},
            {"device", "iphone"},
            {"note", note}};
}

QByteArray latestPath() {
    return "/rest/v1/vaults?select=id,name,device,note,locked_at,delay_duration_ms,lock_status"
           "&deleted_at=is.null&locked_at=not.is.null&order=locked_at.desc&limit=1";
}

QByteArray pinPath(const QString& id) {
    return "/rest/v1/vault_pins?select=pin&vault_id=eq." + id.toUtf8();
}

QByteArray finishPath(const QString& id) {
    return "/rest/v1/vaults?id=eq." + id.toUtf8();
}

QByteArray giveUpPath(const QString& id) {
    return "/rest/v1/vaults?id=eq." + id.toUtf8() + "&lock_status=eq.setup_incomplete";
}

QString create(const ApiClient& api, const TestUser& user, const QString& pin, qint64 delayMs) {
    const auto reply =
        api.send("POST", "/rest/v1/rpc/create_vault", createBody(pin, delayMs), user.accessToken);
    return reply.status == 200 ? reply.object()["id"].toString() : QString();
}

QString createLocked(const ApiClient& api, const TestUser& user, const QString& pin,
                     qint64 delayMs) {
    const auto id = create(api, user, pin, delayMs);
    if (id.isEmpty()) {
        return {};
    }
    const auto reply =
        api.send("PATCH", lockPath(id), lockBody(), user.accessToken, "return=representation");
    return reply.status == 200 && reply.array().size() == 1 ? id : QString();
}

bool endFast(const SuperuserDb& db, const QString& id) {
    const auto outcome = db.exec("update public.vaults "
                                 "set locked_at = now() - (delay_duration_ms + 1000) * interval "
                                 "'1 millisecond' where id = $1::uuid",
                                 {id});
    return outcome.ok;
}

bool insertBulk(const SuperuserDb& db, const QString& userId, int count, int noteBytes) {
    return db.exec("set session_replication_role = replica").ok &&
           db.exec("insert into public.vaults (owner_id, name, note, delay_duration_ms, "
                   "flow_position) select $1::uuid, 'bulk', repeat('n', $2::int), 600000, "
                   "'intro' from generate_series(1, $3::int)",
                   {userId, QString::number(noteBytes), QString::number(count)})
               .ok &&
           db.exec("reset session_replication_role").ok;
}

} // namespace vt::test::vault
