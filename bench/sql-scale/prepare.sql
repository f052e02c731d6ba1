-- The statements exactly as their senders send them, prepared once per
-- session as the gateway's connections prepare them (server/src/Pg.cpp).

-- server/src/RoleTransaction.cpp: role, claims, headers and the role's timeouts.
prepare set_role as
select set_config('role', $1, true), set_config('request.jwt.claims', $2, true),
set_config('request.headers', $3, true),
(select count(set_config(split_part(s.setting, '=', 1),
                         substr(s.setting, strpos(s.setting, '=') + 1), true))
 from (select unnest(d.setconfig) as setting, d.setdatabase from pg_db_role_setting d
       join pg_roles r on r.oid = d.setrole
       where r.rolname = $1 and d.setdatabase in (0, (select oid from pg_database
                                                      where datname = current_database()))
       order by d.setdatabase) as s
 where split_part(s.setting, '=', 1) in ('statement_timeout', 'lock_timeout'));

-- server/src/RestSql.cpp, for the app's requests and the catalog's other shapes.
-- GET /rest/v1/vaults?select=id,name,device,note,locked_at,delay_duration_ms,lock_status
--     &deleted_at=is.null&locked_at=not.is.null&order=locked_at.desc&limit=1
prepare latest_locked as
select coalesce(json_agg(pgrst_rows), '[]')::text, count(*) from (select public."vaults"."id", public."vaults"."name", public."vaults"."device", public."vaults"."note", public."vaults"."locked_at", public."vaults"."delay_duration_ms", public."vaults"."lock_status" from public."vaults" where public."vaults"."deleted_at" is null and public."vaults"."locked_at" is not null order by public."vaults"."locked_at" desc limit $1::bigint) pgrst_rows;

-- GET /rest/v1/vaults (every column, no filter)
prepare list_vaults as
select coalesce(json_agg(pgrst_rows), '[]')::text, count(*) from (select public."vaults"."id", public."vaults"."name", public."vaults"."device", public."vaults"."note", public."vaults"."locked_at", public."vaults"."delay_duration_ms", public."vaults"."lock_status", public."vaults"."deleted_at", public."vaults"."flow_position", public."vaults"."created_at" from public."vaults" limit $1::bigint) pgrst_rows;

-- GET /rest/v1/vault_pins?select=pin&vault_id=eq.<id>
prepare read_pin as
select coalesce(json_agg(pgrst_rows), '[]')::text, count(*) from (select public."vault_pins"."pin" from public."vault_pins" where public."vault_pins"."vault_id" = $1 limit $2::bigint) pgrst_rows;

-- GET /rest/v1/vault_pins (no filter)
prepare list_pins as
select coalesce(json_agg(pgrst_rows), '[]')::text, count(*) from (select public."vault_pins"."vault_id", public."vault_pins"."pin" from public."vault_pins" limit $1::bigint) pgrst_rows;

-- POST /rest/v1/rpc/create_vault
prepare create_vault as
select public."create_vault"("p_name" := pgrst_args."p_name", "p_delay_duration_ms" := pgrst_args."p_delay_duration_ms", "p_skips_assistive_access_setup" := pgrst_args."p_skips_assistive_access_setup", "p_flow_position" := pgrst_args."p_flow_position", "p_pin" := pgrst_args."p_pin")::text, 1 from json_to_record($1::json) as pgrst_args("p_name" text, "p_delay_duration_ms" bigint, "p_skips_assistive_access_setup" boolean, "p_flow_position" text, "p_pin" text);

-- PATCH /rest/v1/vaults?id=eq.<id>&select=id,name,device,note,locked_at,delay_duration_ms
prepare lock as
with pgrst_rows as (update public."vaults" set "device" = pgrst_body."device", "flow_position" = pgrst_body."flow_position", "lock_status" = pgrst_body."lock_status", "note" = pgrst_body."note" from json_populate_record(null::public."vaults", $1::json) as pgrst_body where public."vaults"."id" = $2 returning public."vaults"."id", public."vaults"."name", public."vaults"."device", public."vaults"."note", public."vaults"."locked_at", public."vaults"."delay_duration_ms") select coalesce(json_agg(pgrst_rows), '[]')::text, count(*) from pgrst_rows;

-- PATCH /rest/v1/vaults?id=eq.<id>  {"lock_status": "unlocked"}
prepare finish as
with pgrst_rows as (update public."vaults" set "lock_status" = pgrst_body."lock_status" from json_populate_record(null::public."vaults", $1::json) as pgrst_body where public."vaults"."id" = $2 returning public."vaults"."id", public."vaults"."name", public."vaults"."device", public."vaults"."note", public."vaults"."locked_at", public."vaults"."delay_duration_ms", public."vaults"."lock_status", public."vaults"."deleted_at", public."vaults"."flow_position", public."vaults"."created_at") select coalesce(json_agg(pgrst_rows), '[]')::text, count(*) from pgrst_rows;

-- PATCH /rest/v1/vaults?id=eq.<id>&lock_status=eq.setup_incomplete  {"deleted_at": ...}
prepare give_up as
with pgrst_rows as (update public."vaults" set "deleted_at" = pgrst_body."deleted_at" from json_populate_record(null::public."vaults", $1::json) as pgrst_body where public."vaults"."id" = $2 and public."vaults"."lock_status" = $3 returning public."vaults"."id", public."vaults"."name", public."vaults"."device", public."vaults"."note", public."vaults"."locked_at", public."vaults"."delay_duration_ms", public."vaults"."lock_status", public."vaults"."deleted_at", public."vaults"."flow_position", public."vaults"."created_at") select coalesce(json_agg(pgrst_rows), '[]')::text, count(*) from pgrst_rows;

-- POST /functions/v1/start-fast (server/src/FunctionRoutes.cpp)
prepare start_fast as
select public.start_fast($1::bigint)::text;

-- The pin mailer (supabase/functions/pin-mailer/mailer.ts) claims pins in
-- batches of 100; one pin, and 50, here.
prepare claim_one as
select vault_id::text as vault_id, email, coalesce(vault_name, '') as vault_name, pin
from private.claim_pin_mails(1);
prepare claim_batch as
select vault_id::text as vault_id, email, coalesce(vault_name, '') as vault_name, pin
from private.claim_pin_mails($1::int);

