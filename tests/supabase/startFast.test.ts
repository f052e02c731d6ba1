// The start-fast contract, one table run against the function as the local
// backend hosts it (behind the gateway's JWT check, in its own Deno worker)
// and against its handler served here on its own, both calling start_fast
// through the backend's REST interface as the caller.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { handleStartFast } from "../../supabase/functions/start-fast/handler.ts";
import { backendEnv, mintToken, signIn, superuser, type Person } from "./support/backend.ts";
import { serve, type Served } from "./support/serve.ts";

const env = backendEnv();
const db = superuser(env);
const people: Person[] = [];
let edge: Served;

const hour = 3_600_000;
const tooShort = ["A fast has to be at least 5 minutes.", "fast_too_short"] as const;
const tooLong = ["A fast can last at most 30 days.", "fast_too_long"] as const;
const badBody = ["delay_duration_ms must be a whole number of milliseconds.", "invalid_request"] as const;

type Caller = "person" | "none" | "anon" | "forged" | "expired" | "basic" | "garbage" | "service";

function authorization(caller: Caller, person: Person): Record<string, string> {
  const now = Math.floor(Date.now() / 1000);
  const claims = { sub: person.userId, role: "authenticated", aud: "authenticated", email: person.email };
  switch (caller) {
    case "person":
      return { Authorization: `Bearer ${person.accessToken}` };
    case "none":
      return {};
    case "anon":
      return { Authorization: `Bearer ${env.anonKey}` };
    case "forged":
      return { Authorization: `Bearer ${mintToken({ ...claims, exp: now + 600 }, "x".repeat(64))}` };
    case "expired":
      return { Authorization: `Bearer ${mintToken({ ...claims, iat: now - 4000, exp: now - 400 }, env.jwtSecret)}` };
    case "basic":
      return { Authorization: "Basic dXNlcjpwYXNz" };
    case "garbage":
      return { Authorization: "Bearer not-a-jwt" };
    case "service":
      return { Authorization: `Bearer ${mintToken({ role: "service_role", exp: now + 600 }, env.jwtSecret)}` };
  }
}

async function startFast(base: string, caller: Caller, person: Person, body: string) {
  const reply = await fetch(`${base}/functions/v1/start-fast`, {
    method: "POST",
    headers: { "Content-Type": "application/json", apikey: env.anonKey, ...authorization(caller, person) },
    body,
  });
  return { status: reply.status, body: (await reply.json()) as Record<string, unknown> };
}

const targets = () => [
  { name: "hosted function", url: env.url },
  { name: "edge function", url: edge.url },
];

async function newPerson(tag: string) {
  const person = await signIn(env, tag);
  people.push(person);
  return person;
}

before(async () => {
  edge = await serve((request) =>
    handleStartFast(request, { supabaseUrl: env.url, anonKey: env.anonKey, fetch }),
  );
});

after(async () => {
  await db`update private.recovery_accounts
           set reserved_by = null, reserved_until = null
           where vault_id is null and reserved_by = any(${people.map((p) => p.userId)}::uuid[])`;
  await edge?.close();
  await db.end();
});

describe("refusals", () => {
  const cases: [string, Caller, string, number, readonly [string, string]][] = [
    ["a length under 5 minutes", "person", '{"delay_duration_ms": 299999}', 400, tooShort],
    ["a length of zero", "person", '{"delay_duration_ms": 0}', 400, tooShort],
    ["a negative length", "person", '{"delay_duration_ms": -1}', 400, tooShort],
    ["a length over 30 days", "person", '{"delay_duration_ms": 2592000001}', 400, tooLong],
    ["no length", "person", "{}", 400, badBody],
    ["a length as text", "person", '{"delay_duration_ms": "3600000"}', 400, badBody],
    ["a fractional length", "person", '{"delay_duration_ms": 3600000.5}', 400, badBody],
    ["a null length", "person", '{"delay_duration_ms": null}', 400, badBody],
    ["a body that is not JSON", "person", "delay=3600000", 400, badBody],
    ["a JSON array", "person", "[3600000]", 400, badBody],
    ["no Authorization header", "none", `{"delay_duration_ms": ${hour}}`, 401, ["Sign in first.", "not_signed_in"]],
    ["the public key as token", "anon", `{"delay_duration_ms": ${hour}}`, 401, ["Sign in first.", "not_signed_in"]],
    ["signed out, with a bad body", "anon", "{}", 401, ["Sign in first.", "not_signed_in"]],
    ["a token signed with another key", "forged", `{"delay_duration_ms": ${hour}}`, 401, ["Invalid JWT", "bad_jwt"]],
    ["an expired token", "expired", `{"delay_duration_ms": ${hour}}`, 401, ["JWT expired", "bad_jwt"]],
    ["a Basic Authorization header", "basic", `{"delay_duration_ms": ${hour}}`, 401, ["Invalid JWT", "bad_jwt"]],
    ["a bearer that is no JWT", "garbage", `{"delay_duration_ms": ${hour}}`, 401, ["Invalid JWT", "bad_jwt"]],
    ["a service-role token", "service", `{"delay_duration_ms": ${hour}}`, 401, ["Invalid JWT", "bad_jwt"]],
  ];
  let person: Person;
  before(async () => {
    person = await newPerson("refusals");
  });
  // Behind the platform's JWT check only a JWT of the project as bearer
  // reaches the function; the rest get the platform's own 401.
  const platformRefusal: Partial<Record<Caller, string>> = {
    none: "Missing authorization header",
    forged: "Invalid JWT",
    expired: "Invalid JWT",
    basic: "Invalid JWT",
    garbage: "Invalid JWT",
  };
  for (const target of ["hosted function", "edge function"]) {
    for (const [name, caller, body, status, [message, code]] of cases) {
      test(`${target}: ${name}`, async () => {
        const base = targets().find((t) => t.name === target)!.url;
        const reply = await startFast(base, caller, person, body);
        const refused = target === "hosted function" ? platformRefusal[caller] : undefined;
        assert.deepEqual(
          reply,
          refused === undefined
            ? { status, body: { code: status, error_code: code, msg: message } }
            : { status: 401, body: { code: 401, message: refused } },
        );
      });
    }
  }
});

describe("recovery accounts", () => {
  test("a signed-in person gets an account, and the same one on every repeated Start", async () => {
    for (const target of targets()) {
      const person = await newPerson("start");
      const first = await startFast(target.url, "person", person, `{"delay_duration_ms": ${hour}}`);
      assert.equal(first.status, 200, target.name);
      const recovery = first.body.recovery as { email: unknown; password: unknown };
      assert.equal(typeof recovery.email, "string", target.name);
      assert.equal(typeof recovery.password, "string", target.name);
      assert.notEqual(recovery.password, "", target.name);
      for (const length of [300_000, 2_592_000_000]) {
        const again = await startFast(target.url, "person", person, `{"delay_duration_ms": ${length}}`);
        assert.deepEqual(again, first, `${target.name}, ${length} ms`);
      }
    }
  });

  test("with no account free, Start is refused with no_recovery_accounts", async () => {
    const [{ id: holder }] = await db`insert into auth.users (id, email)
      values (gen_random_uuid(), ${`pool-holder-${crypto.randomUUID()}@functions.test`}) returning id`;
    const held = await db`update private.recovery_accounts
      set reserved_by = ${holder}, reserved_until = now() + interval '1 hour'
      where vault_id is null and (reserved_by is null or reserved_until <= now())
      returning id`;
    try {
      for (const target of targets()) {
        const person = await newPerson("pool-empty");
        const reply = await startFast(target.url, "person", person, `{"delay_duration_ms": ${hour}}`);
        assert.deepEqual(
          reply,
          {
            status: 409,
            body: {
              code: 409,
              error_code: "no_recovery_accounts",
              msg: "No recovery account is free right now. Try again later.",
            },
          },
          target.name,
        );
      }
    } finally {
      await db`update private.recovery_accounts set reserved_by = null, reserved_until = null
               where id = any(${held.map((row) => row.id)}::bigint[])`;
      await db`delete from auth.users where id = ${holder}`;
    }
  });
});
