// The pin mailer against the backend's SQL and a local mail relay.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, beforeEach, test } from "node:test";
// @ts-types="npm:@types/nodemailer@7.0.12"
import nodemailer from "nodemailer";
import postgres from "postgres";
import { postgresDatabase } from "../../supabase/functions/pin-mailer/database.ts";
import { mailDuePins, type Limits, type Outbox } from "../../supabase/functions/pin-mailer/mailer.ts";
import { relayOutbox } from "../../supabase/functions/pin-mailer/smtp.ts";
import { backendEnv } from "./support/backend.ts";
import { createPrivateDatabase, type PrivateDatabase } from "./support/privateDatabase.ts";
import { SmtpSink } from "./support/smtpSink.ts";

const env = backendEnv();
const sender = "Vantoria <fasts@vantoria.test>";
let db: PrivateDatabase;
let sink: SmtpSink;
const clients: postgres.Sql[] = [];

before(async () => {
  db = await createPrivateDatabase(env, "pin_mailer");
  sink = new SmtpSink("mailer", "relay-password-for-tests");
  await sink.start();
});

after(async () => {
  await Promise.all(clients.map((client) => client.end()));
  await sink?.stop();
  await db?.drop();
});

beforeEach(() => {
  sink.mails.length = 0;
  sink.refusing = () => false;
});

// The mailer as the edge function runs it, on its own connection, with the
// relay reached over plain SMTP on loopback; relay() may wrap the outbox.
function mailer(password = sink.password, limits: Partial<Limits> = {}, relay = (outbox: Outbox) => outbox) {
  const client = postgres({ host: env.pgHost, port: env.pgPort, database: db.name, username: env.pgUser, max: 1, prepare: false });
  clients.push(client);
  const transporter = nodemailer.createTransport({
    host: "127.0.0.1",
    port: sink.port,
    secure: false,
    ignoreTLS: true,
    auth: { user: sink.user, pass: password },
  });
  return () => mailDuePins(postgresDatabase(client), relay(relayOutbox(transporter, sender)), limits);
}

async function person(): Promise<{ id: string; email: string }> {
  const email = `owner-${crypto.randomUUID().slice(0, 12)}@functions.test`;
  const [row] = await db.sql`insert into auth.users (id, email) values (gen_random_uuid(), ${email}) returning id`;
  return { id: row.id as string, email };
}

// A vault made and locked by its owner, as the app does; endedHoursAgo moves
// the lock moment back so that its hour-long fast has ended.
async function fast(owner: { id: string }, name: string, pin: string, state: "ended" | "running" | "unlocked-never", endedHoursAgo = 1) {
  const asOwner = <T>(work: (tx: postgres.TransactionSql) => Promise<T>) =>
    db.sql.begin(async (tx) => {
      await tx.unsafe("select set_config('role', 'authenticated', true), set_config('request.jwt.claims', $1, true)", [
        JSON.stringify({ sub: owner.id, role: "authenticated" }),
      ]);
      return await work(tx);
    });
  const [{ id }] = await asOwner((tx) =>
    tx.unsafe("select public.create_vault($1, 3600000, true, 'ceremony.pass3', $2)->>'id' as id", [name, pin]),
  );
  if (state !== "unlocked-never") {
    await asOwner((tx) =>
      tx.unsafe("update public.vaults set lock_status = 'retrieval_pending', flow_position = 'done' where id = $1", [id]),
    );
  }
  if (state === "ended") {
    await db.sql`update public.vaults set locked_at = now() - make_interval(hours => ${endedHoursAgo + 1})
                 where id = ${id}`;
  }
  return id as string;
}

async function mailedAt(vaultId: string) {
  const [row] = await db.sql`select mailed_at from public.vault_pins where vault_id = ${vaultId}`;
  return row.mailed_at as Date | null;
}

test("each ended fast is mailed once to its owner; running and unlocked ones never", async () => {
  const [first, second, third, fourth] = [await person(), await person(), await person(), await person()];
  const kitchen = await fast(first, "Kitchen iPad", "4821", "ended");
  const work = await fast(second, "Work iPhone", "1234", "ended");
  const running = await fast(third, "Spare iPhone", "9999", "running");
  const neverLocked = await fast(fourth, "Old iPad", "5555", "unlocked-never");
  const run = mailer();

  assert.deepEqual(await run(), { sent: 2 });
  assert.equal(sink.mails.length, 2);
  const [mail] = sink.mailsTo(first.email);
  assert.equal(mail.from, "fasts@vantoria.test");
  assert.equal(mail.header("Subject"), "Your fast has ended");
  assert.match(mail.header("To"), new RegExp(first.email.replace(/\./g, "\\.")));
  assert.equal(
    mail.body.replace(/\r\n/g, "\n").trimEnd(),
    "Your fast on Kitchen iPad has ended.\n\nYour Screen Time passcode is 4821.\n\n" +
      "Open Vantoria to see it with the steps to turn the passcode off.",
  );
  assert.match(sink.mailsTo(second.email)[0].body, /passcode is 1234\./);
  assert.equal(sink.mails.some((m) => /9999|5555/.test(m.body)), false);
  assert.notEqual(await mailedAt(kitchen), null);
  assert.notEqual(await mailedAt(work), null);
  assert.equal(await mailedAt(running), null);
  assert.equal(await mailedAt(neverLocked), null);

  assert.deepEqual(await run(), { sent: 0 });
  assert.equal(sink.mails.length, 2);
});

test("a refused mail stays due and goes out on the next round; those accepted before it are kept", async () => {
  const [earlier, later] = [await person(), await person()];
  await fast(earlier, "iPhone", "1111", "ended", 3);
  const refusedVault = await fast(later, "iPad", "2222", "ended", 2);
  sink.refusing = (recipient) => recipient === later.email;
  const run = mailer();

  const refused = await run();
  assert.equal(refused.sent, 1);
  assert.notEqual(refused.relayFailure, undefined);
  assert.equal(sink.mailsTo(earlier.email).length, 1);
  assert.equal(sink.mailsTo(later.email).length, 0);
  assert.equal(await mailedAt(refusedVault), null);

  sink.refusing = () => false;
  assert.deepEqual(await run(), { sent: 1 });
  assert.equal(sink.mailsTo(earlier.email).length, 1);
  assert.equal(sink.mailsTo(later.email).length, 1);
  assert.match(sink.mailsTo(later.email)[0].body, /passcode is 2222\./);
});

test("a relay that refuses the login gets nothing marked as sent", async () => {
  const owner = await person();
  const vault = await fast(owner, "iPhone", "3333", "ended");

  const refused = await mailer("wrong-password")();
  assert.equal(refused.sent, 0);
  assert.notEqual(refused.relayFailure, undefined);
  assert.equal(await mailedAt(vault), null);

  assert.deepEqual(await mailer()(), { sent: 1 });
  assert.equal(sink.mailsTo(owner.email).length, 1);
});

test("rounds running at the same time mail each fast once", async () => {
  const owners = await Promise.all([person(), person(), person(), person()]);
  for (const [i, owner] of owners.entries()) {
    await fast(owner, `iPhone ${i}`, `700${i}`, "ended");
  }
  const rounds = await Promise.all([mailer()(), mailer()(), mailer()()]);
  assert.equal(rounds.reduce((sum, round) => sum + round.sent, 0), 4);
  for (const owner of owners) {
    assert.equal(sink.mailsTo(owner.email).length, 1, owner.email);
  }
});

test("a round stops claiming when its time is up or its count is reached; the rest go out next round", async () => {
  const owners = [await person(), await person(), await person()];
  for (const [i, owner] of owners.entries()) {
    await fast(owner, "iPhone", `810${i}`, "ended", 3 - i);
  }
  // Each reading of this clock is 15 seconds after the one before.
  let clock = 0;
  const slowClock = () => (clock += 15_000);

  assert.deepEqual(await mailer(undefined, { timeBudgetMs: 40_000, now: slowClock })(), { sent: 2 });
  assert.deepEqual(owners.map((o) => sink.mailsTo(o.email).length), [1, 1, 0]);
  assert.deepEqual(await mailer(undefined, { maxMails: 1 })(), { sent: 1 });
  assert.deepEqual(owners.map((o) => sink.mailsTo(o.email).length), [1, 1, 1]);
});

const scheduleMigration = () =>
  readFileSync(
    join(process.env.VANTORIA_SOURCE_DIR ?? "", "supabase/migrations/20261215000200_pin_mailer_schedule_strict.sql"),
    "utf8",
  );

test("the schedule migration fails when the scheduling extensions are offered but cannot be set up", async () => {
  // The migration's block, reading which extensions are offered from a table
  // of this test instead of the catalog: the cron extension cannot be created
  // in this database, so the setup fails as a broken one would.
  const block = (offered: string) =>
    scheduleMigration().replaceAll("pg_available_extensions", offered);
  await db.sql.unsafe("create table offered_extensions (name text)").simple();

  const notices: string[] = [];
  const session = postgres({
    host: env.pgHost, port: env.pgPort, database: db.name, username: env.pgUser, max: 1,
    onnotice: (notice) => notices.push(String(notice.message)),
  });
  clients.push(session);
  await session.unsafe(block("offered_extensions")).simple();
  assert.match(notices.join("\n"), /pin mailer not scheduled: .*offers none/);

  await db.sql`insert into offered_extensions values ('pg_net')`;
  await assert.rejects(session.unsafe(block("offered_extensions")).simple(), /offers only pg_net/);

  await db.sql`insert into offered_extensions values ('pg_cron'), ('supabase_vault')`;
  // Here the cron extension exists but serves another database.
  await assert.rejects(
    session.unsafe(block("offered_extensions")).simple(),
    /pg_cron|can only create extension in database/,
  );
  await db.sql.unsafe("drop table offered_extensions").simple();
});

test("the scheduled job calls the pin mailer with the vault's address and secret, and waits for both", async () => {
  const migration = scheduleMigration();
  const job = /\$job\$([\s\S]*?)\$job\$/.exec(migration)?.[1] ?? "";
  // Stand-ins for pg_net's call and the vault's view, which this database lacks.
  await db.sql
    .unsafe(
      `create schema net;
       create table net.calls (url text, headers jsonb, body jsonb, timeout_milliseconds int);
       create function net.http_post(url text, body jsonb default '{}', params jsonb default '{}',
                                     headers jsonb default '{}', timeout_milliseconds int default 5000)
         returns bigint language sql
         as 'insert into net.calls values (url, headers, body, timeout_milliseconds) returning 1::bigint';
       create schema vault;
       create table vault.decrypted_secrets (name text, decrypted_secret text);`,
    )
    .simple();
  const calls = async () => await db.sql`select url, headers, body from net.calls`;

  await db.sql.unsafe(job);
  await db.sql`insert into vault.decrypted_secrets values ('project_url', 'https://project.example')`;
  await db.sql.unsafe(job);
  assert.deepEqual([...(await calls())], []);

  await db.sql`insert into vault.decrypted_secrets values ('pin_mailer_secret', 'scheduler-secret')`;
  await db.sql.unsafe(job);
  assert.deepEqual(
    [...(await calls())],
    [
      {
        url: "https://project.example/functions/v1/pin-mailer",
        headers: { "Content-Type": "application/json", Authorization: "Bearer scheduler-secret" },
        body: {},
      },
    ],
  );
});

async function pinState(vaultId: string) {
  const [row] = await db.sql`select mailed_at, mailed_at is null and due_at <= now() as due, mail_refusals from public.vault_pins
                             where vault_id = ${vaultId}`;
  return { mailed: row.mailed_at !== null, due: row.due as boolean, refusals: row.mail_refusals as number };
}

// Ended fasts of new owners, the oldest first.
async function endedFasts(count: number, tag: string) {
  const fasts: { owner: { id: string; email: string }; vault: string }[] = [];
  for (let i = 0; i < count; i += 1) {
    const owner = await person();
    fasts.push({ owner, vault: await fast(owner, `${tag} ${i}`, String(1000 + i), "ended", count + 2 - i) });
  }
  return fasts;
}

test("a relay that fails halfway through a round leaves every pin it did not accept due, and none is mailed twice", async () => {
  const fasts = await endedFasts(12, "Halfway");
  // The relay takes five mails, then the connection is gone.
  let handed = 0;
  const failing = (outbox: Outbox): Outbox => ({
    send: async (mail) => {
      handed += 1;
      if (handed > 5) {
        throw Object.assign(new Error("Connection closed unexpectedly"), { code: "ECONNECTION" });
      }
      await outbox.send(mail);
    },
  });

  const broken = await mailer(undefined, { batchSize: 4, connections: 3 }, failing)();
  assert.equal(broken.sent, 5);
  assert.equal((broken.relayFailure as { code?: string }).code, "ECONNECTION");
  for (const { owner, vault } of fasts) {
    const accepted = sink.mailsTo(owner.email).length;
    assert.deepEqual(await pinState(vault), { mailed: accepted === 1, due: accepted === 0, refusals: 0 }, owner.email);
  }

  assert.deepEqual(await mailer(undefined, { batchSize: 4, connections: 3 })(), { sent: 7 });
  assert.deepEqual(fasts.map(({ owner }) => sink.mailsTo(owner.email).length), fasts.map(() => 1));
});

test("an address the relay keeps refusing holds up no other pin, and is tried again later and later", async () => {
  const [refusedOne, ...others] = await endedFasts(9, "Refused");
  sink.refusing = (recipient) => recipient === refusedOne.owner.email;
  const run = mailer(undefined, { batchSize: 3, connections: 2 });

  const first = await run();
  assert.equal(first.sent, 8);
  assert.notEqual(first.relayFailure, undefined);
  assert.deepEqual(others.map(({ owner }) => sink.mailsTo(owner.email).length), others.map(() => 1));
  // Tried once a round: due again at once, behind the others.
  assert.deepEqual(await pinState(refusedOne.vault), { mailed: false, due: true, refusals: 1 });

  const later = (await endedFasts(1, "Later"))[0];
  assert.equal((await run()).sent, 1);
  assert.equal(sink.mailsTo(later.owner.email).length, 1);
  assert.deepEqual(await pinState(refusedOne.vault), { mailed: false, due: false, refusals: 2 });
  assert.deepEqual(await run(), { sent: 0 });
  assert.equal(sink.mailsTo(refusedOne.owner.email).length, 0);

  // Once its retry is due and the relay takes it, it goes out once.
  sink.refusing = () => false;
  await db.sql`update public.vault_pins set due_at = now() - interval '1 second' where vault_id = ${refusedOne.vault}`;
  assert.deepEqual(await run(), { sent: 1 });
  assert.equal(sink.mailsTo(refusedOne.owner.email).length, 1);
  assert.deepEqual(await pinState(refusedOne.vault), { mailed: true, due: false, refusals: 2 });
});

test("a refused pin is due again at once, then 1, 2, 4 … minutes after each refusal, at most 6 hours", async () => {
  const [{ vault }] = await endedFasts(1, "Backoff");
  const cases: [number, number][] = [[0, 0], [1, 60], [2, 120], [3, 240], [9, 15_360], [10, 21_600], [40, 21_600]];
  for (const [refusals, delaySeconds] of cases) {
    const [row] = await db.sql.begin(async (tx) => {
      await tx`update public.vault_pins set mail_refusals = ${refusals} where vault_id = ${vault}`;
      await tx`select private.record_pin_mails('{}'::uuid[], array[${vault}]::uuid[])`;
      return await tx`select extract(epoch from due_at - now())::int as delay, mail_refusals from public.vault_pins
                      where vault_id = ${vault}`;
    });
    assert.deepEqual([row.delay, row.mail_refusals], [delaySeconds, refusals + 1], `after ${refusals} refusals`);
  }
  await db.sql`delete from public.vault_pins where vault_id = ${vault}`;
});

test("many rounds at once, in small batches over several connections, mail each fast once", async () => {
  const fasts = await endedFasts(40, "Crowd");
  const limits = { batchSize: 3, connections: 4 };
  const rounds = await Promise.all([1, 2, 3, 4, 5].map(() => mailer(undefined, limits)()));
  assert.equal(rounds.reduce((sum, round) => sum + round.sent, 0), 40);
  assert.deepEqual(fasts.map(({ owner }) => sink.mailsTo(owner.email).length), fasts.map(() => 1));
  for (const { vault } of fasts) {
    assert.deepEqual(await pinState(vault), { mailed: true, due: false, refusals: 0 });
  }
});

test("the schedule calls the pin mailer once a minute, and once more for every further 1,500 pins due", async () => {
  const migration = readFileSync(
    join(process.env.VANTORIA_SOURCE_DIR ?? "", "supabase/migrations/20261217001100_pin_mailer_schedule_rounds.sql"),
    "utf8",
  );
  const job = /\$job\$([\s\S]*?)\$job\$/.exec(migration)?.[1] ?? "";
  // The stand-ins for pg_net's call and the vault's view, as above.
  await db.sql
    .unsafe(
      `create schema if not exists net;
       create table if not exists net.calls (url text, headers jsonb, body jsonb, timeout_milliseconds int);
       create or replace function net.http_post(url text, body jsonb default '{}', params jsonb default '{}',
                                     headers jsonb default '{}', timeout_milliseconds int default 5000)
         returns bigint language sql
         as 'insert into net.calls values (url, headers, body, timeout_milliseconds) returning 1::bigint';
       create schema if not exists vault;
       create table if not exists vault.decrypted_secrets (name text, decrypted_secret text);
       delete from net.calls;
       delete from vault.decrypted_secrets;
       insert into vault.decrypted_secrets values ('project_url', 'https://project.example'),
                                                  ('pin_mailer_secret', 'scheduler-secret');`,
    )
    .simple();
  // Pins due, written as the database's own roles may: n of them.
  const due = async (count: number) => {
    await db.sql.unsafe(
      `set session_replication_role = replica;
       insert into auth.users (id, email)
         select md5('schedule-person' || i)::uuid, 'schedule-' || i || '@functions.test'
         from generate_series(1, ${count}) i;
       insert into public.vaults (id, owner_id, name, device, locked_at, delay_duration_ms, lock_status, flow_position)
         select md5('schedule-vault' || i)::uuid, md5('schedule-person' || i)::uuid, 'iPhone', 'iphone',
                now() - interval '2 hours', 3600000, 'retrieval_pending', 'done'
         from generate_series(1, ${count}) i;
       insert into public.vault_pins (vault_id, owner_id, pin, due_at)
         select md5('schedule-vault' || i)::uuid, md5('schedule-person' || i)::uuid, '1234', now() - interval '1 hour'
         from generate_series(1, ${count}) i;
       reset session_replication_role;`,
    ).simple();
  };
  const calls = async () => {
    const rows = await db.sql`select url, headers, timeout_milliseconds from net.calls`;
    await db.sql`delete from net.calls`;
    return rows.length > 0 && rows.every((row) =>
        row.url === "https://project.example/functions/v1/pin-mailer" &&
        row.headers.Authorization === "Bearer scheduler-secret" && row.timeout_milliseconds === 120000)
      ? rows.length
      : -rows.length;
  };
  try {
    const cases: [number, number][] = [[0, 1], [1500, 1], [1501, 2], [16_000, 10]];
    let seeded = 0;
    for (const [pinsDue, wanted] of cases) {
      await db.sql`delete from public.vault_pins where vault_id in
                   (select md5('schedule-vault' || i)::uuid from generate_series(1, ${seeded}) i)`;
      await db.sql`delete from public.vaults where name = 'iPhone' and owner_id in
                   (select md5('schedule-person' || i)::uuid from generate_series(1, ${seeded}) i)`;
      await db.sql`delete from auth.users where email like 'schedule-%@functions.test'`;
      await due(pinsDue);
      seeded = pinsDue;
      await db.sql.unsafe(job);
      assert.equal(await calls(), wanted, `${pinsDue} pins due`);
    }
  } finally {
    await db.sql.unsafe(
      `delete from public.vault_pins where vault_id in (select v.id from public.vaults v join auth.users u on u.id = v.owner_id
                                                       where u.email like 'schedule-%@functions.test');
       delete from public.vaults where owner_id in (select id from auth.users where email like 'schedule-%@functions.test');
       delete from auth.users where email like 'schedule-%@functions.test';`,
    ).simple();
  }
});

test("only the service role may claim pins or record their mail", async () => {
  const owner = await person();
  const vault = await fast(owner, "iPhone", "6060", "ended");
  const statements = [
    "select * from private.claim_pin_mails(10)",
    `select private.record_pin_mails(array['${vault}']::uuid[], '{}'::uuid[])`,
    `select private.record_pin_mails('{}'::uuid[], array['${vault}']::uuid[])`,
  ];
  for (const role of ["anon", "authenticated"]) {
    for (const statement of statements) {
      await assert.rejects(
        db.sql.begin(async (tx) => {
          await tx.unsafe("select set_config('role', $1, true), set_config('request.jwt.claims', $2, true)", [
            role,
            JSON.stringify({ sub: owner.id, role }),
          ]);
          await tx.unsafe(statement);
        }),
        /permission denied/,
        `${role}: ${statement}`,
      );
    }
  }
  assert.deepEqual(await pinState(vault), { mailed: false, due: true, refusals: 0 });
  assert.deepEqual(await mailer()(), { sent: 1 });
});
