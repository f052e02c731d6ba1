-- :count fasts of :count people, ended one hour after their lock, their ends
-- spread over the minute from :moment (epoch seconds): person i's at
-- :moment + (i % 60) s. Owners are bench-<i>@pin-mail.test.
set session_replication_role = replica;

insert into auth.users (instance_id, id, aud, "role", email, email_confirmed_at,
                        raw_app_meta_data, raw_user_meta_data, created_at, updated_at)
select '00000000-0000-0000-0000-000000000000', md5('mail-person' || i)::uuid, 'authenticated',
       'authenticated', format('bench-%s@pin-mail.test', i), now(),
       '{"provider": "email", "providers": ["email"]}', '{}', now(), now()
from generate_series(1, :count) i;

insert into public.vaults (id, owner_id, name, device, locked_at, delay_duration_ms,
                           lock_status, flow_position, created_at)
select md5('mail-vault' || i)::uuid, md5('mail-person' || i)::uuid, 'iPhone', 'iphone',
       to_timestamp(:moment + i % 60) - interval '1 hour', 3600000,
       'retrieval_pending', 'done', now() - interval '2 hours'
from generate_series(1, :count) i;

insert into public.vault_pins (vault_id, owner_id, pin, due_at)
select md5('mail-vault' || i)::uuid, md5('mail-person' || i)::uuid,
       lpad((i % 10000)::text, 4, '0'), to_timestamp(:moment + i % 60)
from generate_series(1, :count) i;

reset session_replication_role;
analyze public.vaults;
analyze public.vault_pins;
