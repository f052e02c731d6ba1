-- Seeds people, their sessions, vaults, pins and the recovery pool in one
-- set-based pass. psql variables: people, vaults, pool, heavy (people who own
-- about 300 vaults each), due (pins whose fast ended minutes ago, not mailed).
--
-- Written for the schema as of the migrations before 20261216: later
-- migrations are applied on top of the seeded rows, as on a live project.
-- Triggers and foreign-key checks are off while seeding (superuser only);
-- the rows are consistent by construction.

\set ON_ERROR_STOP 1
set session_replication_role = replica;
set synchronous_commit = off;

create schema if not exists bench;

-- People: n, id, address. The first :heavy are the heavy ones.
create table bench.people as
select n, md5('person' || n)::uuid as id, n <= :heavy as heavy,
       format('10.%s.%s.%s', (n >> 16) & 255, (n >> 8) & 255, n & 255) as address
from generate_series(1, :people) as n;
alter table bench.people add primary key (n);
create unique index on bench.people (id);

insert into auth.users (instance_id, id, aud, "role", email, email_confirmed_at, last_sign_in_at,
                        raw_app_meta_data, raw_user_meta_data, created_at, updated_at)
select '00000000-0000-0000-0000-000000000000', p.id, 'authenticated', 'authenticated',
       format('person%s@example.com', p.n), now() - interval '300 days', now() - interval '1 day',
       '{"provider": "email", "providers": ["email"]}', '{}',
       now() - interval '300 days', now() - interval '1 day'
from bench.people p;

insert into auth.sessions (id, user_id, created_at, updated_at)
select md5('session' || p.n)::uuid, p.id, now() - interval '1 day', now() - interval '1 day'
from bench.people p;

-- The active refresh token and its parent; tokens are hex of a 32-byte hash.
insert into auth.refresh_tokens (token, user_id, revoked, session_id, parent, created_at, updated_at)
select encode(sha256(convert_to('parent' || p.n, 'UTF8')), 'hex'), p.id::text, true,
       md5('session' || p.n)::uuid, null, now() - interval '2 days', now() - interval '1 day'
from bench.people p;
insert into auth.refresh_tokens (token, user_id, revoked, session_id, parent, created_at, updated_at)
select encode(sha256(convert_to('token' || p.n, 'UTF8')), 'hex'), p.id::text, false,
       md5('session' || p.n)::uuid, encode(sha256(convert_to('parent' || p.n, 'UTF8')), 'hex'),
       now() - interval '1 day', now() - interval '1 day'
from bench.people p;

-- The pool's live part, by account number i (1-based) out of :pool:
--   running      half the pool, bound to fasts that still run
--   grace        a tenth, bound to fasts that ended within the 3-day grace;
--                the first :due of them ended minutes ago and are not mailed
--   past_grace   a twentieth, bound to fasts that ended more than the grace ago
--   setting_up   a tenth, reserved by people who are setting up (a fresh
--                vault that is not locked yet)
--   lapsed       a twentieth, reservations that lapsed
--   free         the rest (a fifth)
create table bench.pool as
select i,
       case when i <= :pool / 2 then 'running'
            when i <= :pool / 2 + :pool / 10 then 'grace'
            when i <= :pool / 2 + :pool / 10 + :pool / 20 then 'past_grace'
            when i <= :pool / 2 + :pool / 10 + :pool / 20 + :pool / 10 then 'setting_up'
            when i <= :pool / 2 + :pool / 10 + :pool / 20 + :pool / 10 + :pool / 20 then 'lapsed'
            else 'free' end as state
from generate_series(1, :pool) as i;
alter table bench.pool add primary key (i);

-- The person behind account i: typical people, one each, spread out.
alter table bench.pool add column person integer;
update bench.pool set person = :heavy + 1 + ((i - 1) * ((:people - :heavy) / :pool));
-- Every rank of the pool's states, so that due fasts are the first grace ones.
alter table bench.pool add column rank integer;
update bench.pool p set rank = r.rank
from (select i, row_number() over (partition by state order by i) as rank from bench.pool) r
where r.i = p.i;

-- Vaults of the pool's live part: running, grace, past_grace, setting_up.
-- Vault ids: md5('live' || i).
insert into public.vaults (id, owner_id, name, device, note, locked_at, delay_duration_ms,
                           lock_status, deleted_at, flow_position, created_at)
select md5('live' || b.i)::uuid, pe.id, 'iPhone', 'iphone', null,
       case b.state
         when 'running' then now() - interval '1 hour' * (1 + b.rank % 40)
         when 'grace' then
           case when b.rank <= :due then now() - interval '2 hours' - interval '1 minute' * b.rank
                else now() - interval '2 hours' - interval '1 hour' * (1 + b.rank % 60) end
         when 'past_grace' then now() - interval '1 hour' * (80 + b.rank % 500) - interval '2 hours'
         else null end,
       case b.state when 'running' then 7200000 * 24 else 7200000 end,
       case when b.state = 'setting_up' then 'setup_incomplete' else 'retrieval_pending' end,
       null,
       case when b.state = 'setting_up' then 'ceremony.pass3' else 'done' end,
       now() - interval '1 hour' * (80 + b.rank % 500) - interval '3 hours'
from bench.pool b
join bench.people pe on pe.n = b.person
where b.state in ('running', 'grace', 'past_grace', 'setting_up');

insert into public.vault_pins (vault_id, pin, mailed_at)
select md5('live' || b.i)::uuid, lpad((b.i % 10000)::text, 4, '0'),
       case when b.state in ('running', 'setting_up') then null
            when b.state = 'grace' and b.rank <= :due then null
            else now() - interval '1 hour' end
from bench.pool b
where b.state in ('running', 'grace', 'past_grace', 'setting_up');

insert into private.recovery_accounts (email, password, reserved_by, reserved_until, vault_id,
                                       reserved_from)
select format('recovery%s@example.com', b.i), md5('password' || b.i),
       case when b.state = 'free' then null else pe.id end,
       case b.state when 'setting_up' then now() + interval '30 minutes'
                    when 'lapsed' then now() - interval '1 hour' * (1 + b.rank)
                    else null end,
       case when b.state in ('running', 'grace', 'past_grace') then md5('live' || b.i)::uuid end,
       -- Every account taken from the shared address at some time keeps it; nine in ten.
       case when b.i % 10 = 0 then pe.address else '127.0.0.1' end
from bench.pool b
join bench.people pe on pe.n = b.person
order by b.i;

-- The history: every other vault. Owner: a heavy person for about 300 vaults
-- each, else a typical person at random. Kind by bucket r of 100:
--   0..93 finished (unlocked, mailed), 94..96 ended long ago and never
--   finished (mailed), 97..98 never locked, 99 given up.
create temporary table history as
select k,
       ('x' || substr(md5('v' || k), 1, 8))::bit(32)::bigint as h1,
       ('x' || substr(md5('w' || k), 1, 8))::bit(32)::bigint as h2
from generate_series(1, :vaults - (:pool / 2 + :pool / 10 + :pool / 20 + :pool / 10)) as k;

insert into public.vaults (id, owner_id, name, device, note, locked_at, delay_duration_ms,
                           lock_status, deleted_at, flow_position, created_at)
select md5('vault' || h.k)::uuid,
       md5('person' || case when h.h1 % :vaults < :heavy * 300 then 1 + h.h1 % :heavy
                            else :heavy + 1 + h.h1 % (:people - :heavy) end)::uuid,
       case when h.h2 % 2 = 0 then 'iPhone' else 'iPad' end,
       case when h.h2 % 2 = 0 then 'iphone' else 'ipad' end,
       case when h.h2 % 7 = 0 then 'a note' end,
       case when h.h2 % 100 < 97 then now() - interval '1 day' * (10 + h.h2 % 360) - interval '1 minute' * (h.h1 % 1440) end,
       300000 + (h.h2 % 4000) * 60000,
       case when h.h2 % 100 < 94 then 'unlocked'
            when h.h2 % 100 < 97 then 'retrieval_pending'
            else 'setup_incomplete' end,
       case when h.h2 % 100 = 99 then now() - interval '1 day' * (5 + h.h2 % 360) end,
       case when h.h2 % 100 < 97 then 'done' else 'ceremony.pass3' end,
       now() - interval '1 day' * (10 + h.h2 % 360) - interval '1 hour'
from history h
order by h.k;

insert into public.vault_pins (vault_id, pin, mailed_at)
select md5('vault' || h.k)::uuid, lpad((h.h1 % 10000)::text, 4, '0'),
       case when h.h2 % 100 < 97 then now() - interval '1 day' * (6 + h.h2 % 360) end
from history h
order by h.k;

reset session_replication_role;

-- Kept so that the pool's scenarios can be undone.
create table bench.pool_saved as select * from private.recovery_accounts;
create table bench.vaults_saved as
select v.id, v.locked_at from public.vaults v
join private.recovery_accounts a on a.vault_id = v.id;
create table bench.due_saved as
select md5('live' || b.i)::uuid as vault_id from bench.pool b
where b.state = 'grace' and b.rank <= :due;
