// The function handlers on their own, with the upstream and the mail round
// faked: what they pass through and what they refuse.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, test } from "node:test";
// @ts-types="npm:@types/nodemailer@7.0.12"
import nodemailer from "nodemailer";
import { handlePinMailer } from "../../supabase/functions/pin-mailer/handler.ts";
import { relayOutbox, smtpSettings, transportOptions } from "../../supabase/functions/pin-mailer/smtp.ts";
import { handleStartFast } from "../../supabase/functions/start-fast/handler.ts";
import { mintToken } from "./support/backend.ts";
import { SmtpSink } from "./support/smtpSink.ts";

const person = mintToken(
  { sub: "6f1c2a52-8a4b-4c1e-9d2f-0b7f3f1d2e4a", role: "authenticated", exp: Date.now() / 1000 + 600 },
  "k".repeat(48),
);

async function startWith(upstream: () => Promise<Response>) {
  const reply = await handleStartFast(
    new Request("http://function.test/functions/v1/start-fast", {
      method: "POST",
      headers: { Authorization: `Bearer ${person}`, "Content-Type": "application/json" },
      body: '{"delay_duration_ms": 3600000}',
    }),
    { supabaseUrl: "http://rest.test", anonKey: "public-key", fetch: upstream },
  );
  return { status: reply.status, body: await reply.json() };
}

const rest = (status: number, body: unknown) => () => Promise.resolve(Response.json(body, { status }));

describe("start-fast turns the REST interface's answers into its own", () => {
  const cases: [string, () => Promise<Response>, number, unknown][] = [
    [
      "a refusal code it has never heard of passes through with its status and sentence",
      rest(429, { code: "PT429", message: "too_many_fasts", details: "One fast at a time.", hint: null }),
      429,
      { code: 429, error_code: "too_many_fasts", msg: "One fast at a time." },
    ],
    [
      "a refusal without a sentence keeps its code as the sentence",
      rest(409, { code: "PT409", message: "busy", details: null, hint: null }),
      409,
      { code: 409, error_code: "busy", msg: "busy" },
    ],
    [
      "an expired token",
      rest(401, { code: "PGRST303", message: "JWT expired", details: null, hint: null }),
      401,
      { code: 401, error_code: "bad_jwt", msg: "JWT expired" },
    ],
    [
      "a bad signature",
      rest(401, { code: "PGRST301", message: "JWSError JWSInvalidSignature", details: null, hint: null }),
      401,
      { code: 401, error_code: "bad_jwt", msg: "Invalid JWT" },
    ],
    [
      "another database error keeps its SQLSTATE and message",
      rest(403, { code: "42501", message: "permission denied for function start_fast", details: null, hint: null }),
      403,
      { code: 403, error_code: "42501", msg: "permission denied for function start_fast" },
    ],
    [
      "a failure with no JSON body",
      () => Promise.resolve(new Response("<html>Bad gateway</html>", { status: 502 })),
      502,
      { code: 502, error_code: "http_502", msg: "Something went wrong (502)." },
    ],
    [
      "an unreachable REST interface",
      () => Promise.reject(new TypeError("fetch failed")),
      500,
      { code: 500, error_code: "unexpected_failure", msg: "The fast could not be started. Try again in a moment." },
    ],
    [
      "a success that is not a JSON object",
      () => Promise.resolve(new Response("[]", { status: 200 })),
      500,
      { code: 500, error_code: "unexpected_failure", msg: "The fast could not be started. Try again in a moment." },
    ],
  ];
  for (const [name, upstream, status, body] of cases) {
    test(name, async () => {
      assert.deepEqual(await startWith(upstream), { status, body });
    });
  }

  test("the procedure is called as the caller, with the public key and the length", async () => {
    let seen: Request | undefined;
    const answer = await handleStartFast(
      new Request("http://function.test/functions/v1/start-fast", {
        method: "POST",
        headers: { authorization: `bearer ${person}` },
        body: '{"delay_duration_ms": 86400000}',
      }),
      {
        supabaseUrl: "http://rest.test",
        anonKey: "public-key",
        fetch: (input, init) => {
          seen = new Request(input, init);
          return Promise.resolve(Response.json({ recovery: { email: "r@example.com", password: "pw" } }));
        },
      },
    );
    assert.deepEqual(await answer.json(), { recovery: { email: "r@example.com", password: "pw" } });
    assert.equal(seen?.url, "http://rest.test/rest/v1/rpc/start_fast");
    assert.equal(seen?.headers.get("authorization"), `Bearer ${person}`);
    assert.equal(seen?.headers.get("apikey"), "public-key");
    assert.equal(seen?.headers.get("x-forwarded-for"), null);
    assert.deepEqual(await seen?.json(), { p_delay_duration_ms: 86400000 });
  });

  test("the caller's own key and forwarded address go along to the procedure", async () => {
    let seen: Request | undefined;
    const answer = await handleStartFast(
      new Request("http://function.test/functions/v1/start-fast", {
        method: "POST",
        headers: {
          authorization: `Bearer ${person}`,
          apikey: "sb_publishable_callers_key",
          "x-forwarded-for": "203.0.113.9, 10.0.0.1",
        },
        body: '{"delay_duration_ms": 86400000}',
      }),
      {
        supabaseUrl: "http://rest.test",
        anonKey: "legacy-key",
        fetch: (input, init) => {
          seen = new Request(input, init);
          return Promise.resolve(Response.json({ recovery: { email: "r@example.com", password: "pw" } }));
        },
      },
    );
    assert.equal(answer.status, 200);
    assert.equal(seen?.headers.get("apikey"), "sb_publishable_callers_key");
    assert.equal(seen?.headers.get("x-forwarded-for"), "203.0.113.9");
  });

  test("the publishable key alone is a caller who is not signed in", async () => {
    const answer = await handleStartFast(
      new Request("http://function.test/functions/v1/start-fast", {
        method: "POST",
        headers: { apikey: "sb_publishable_callers_key" },
        body: '{"delay_duration_ms": 86400000}',
      }),
      { supabaseUrl: "http://rest.test", anonKey: "legacy-key", fetch: rest(500, {}) },
    );
    assert.deepEqual(
      { status: answer.status, body: await answer.json() },
      { status: 401, body: { code: 401, error_code: "not_signed_in", msg: "Sign in first." } },
    );
  });
});

describe("pin-mailer lets in only the scheduler", () => {
  const secret = "s".repeat(40);
  const cases: [string, string | undefined, string, Record<string, string>, number, string | null][] = [
    ["the right secret", secret, "POST", { Authorization: `Bearer ${secret}` }, 200, null],
    ["no Authorization header", secret, "POST", {}, 401, "unauthorized"],
    ["a wrong secret of the same length", secret, "POST", { Authorization: `Bearer ${"t".repeat(40)}` }, 401, "unauthorized"],
    ["the secret with one more character", secret, "POST", { Authorization: `Bearer ${secret}s` }, 401, "unauthorized"],
    ["the secret as a Basic header", secret, "POST", { Authorization: `Basic ${secret}` }, 401, "unauthorized"],
    ["a GET with the right secret", secret, "GET", { Authorization: `Bearer ${secret}` }, 405, "method_not_allowed"],
    ["no secret configured", undefined, "POST", { Authorization: "Bearer " }, 500, "not_configured"],
    ["a secret too short to trust", "short", "POST", { Authorization: "Bearer short" }, 500, "not_configured"],
  ];
  for (const [name, configured, method, headers, status, code] of cases) {
    test(name, async () => {
      let rounds = 0;
      const reply = await handlePinMailer(new Request("http://function.test/", { method, headers }), {
        secret: configured,
        run: () => {
          rounds += 1;
          return Promise.resolve({ sent: 3 });
        },
      });
      const body = (await reply.json()) as Record<string, unknown>;
      assert.equal(reply.status, status);
      assert.equal(body.error_code ?? null, code);
      assert.equal(rounds, status === 200 ? 1 : 0);
    });
  }

  test("failures are reported without their text", async () => {
    const lines: string[] = [];
    const secret40 = "s".repeat(40);
    const refused = await handlePinMailer(
      new Request("http://function.test/", { method: "POST", headers: { Authorization: `Bearer ${secret40}` } }),
      {
        secret: secret40,
        log: (line) => lines.push(line),
        run: () =>
          Promise.resolve({
            sent: 1,
            relayFailure: Object.assign(new Error("535 bad login for hunter2"), { code: "EAUTH", responseCode: 535 }),
          }),
      },
    );
    assert.equal(refused.status, 502);
    assert.deepEqual(await refused.json(), { code: 502, error_code: "relay_refused", msg: "The mail relay refused a mail.", sent: 1 });
    assert.deepEqual(lines, ["pin-mailer: relay refused a mail: EAUTH 535"]);
  });
});

describe("the relay settings", () => {
  const full: Record<string, string> = {
    SMTP_HOST: " smtp.example.com ",
    SMTP_PORT: "465",
    SMTP_USER: "mailer",
    SMTP_PASSWORD: "relay-password",
    SMTP_FROM: "Vantoria <fasts@example.com>",
  };

  test("port 465 uses TLS from the start, any other port must upgrade with STARTTLS", () => {
    const implicit = transportOptions(smtpSettings((name) => full[name]));
    assert.equal(implicit.host, "smtp.example.com");
    assert.deepEqual([implicit.secure, implicit.requireTLS], [true, false]);
    const upgraded = transportOptions(smtpSettings((name) => ({ ...full, SMTP_PORT: "587" })[name]));
    assert.deepEqual([upgraded.secure, upgraded.requireTLS], [false, true]);
  });

  test("a relay that cannot upgrade to TLS never sees the login", async () => {
    const sink = new SmtpSink("mailer", "relay-password");
    await sink.start();
    try {
      const settings = smtpSettings((name) => ({ ...full, SMTP_HOST: "127.0.0.1", SMTP_PORT: String(sink.port) })[name]);
      const outbox = relayOutbox(nodemailer.createTransport(transportOptions(settings)), settings.from);
      await assert.rejects(outbox.send({ to: "owner@example.com", subject: "Your fast has ended", text: "…" }));
      assert.equal(sink.logins, 0);
      assert.equal(sink.mails.length, 0);
    } finally {
      await sink.stop();
    }
  });

  const broken: [string, Record<string, string | undefined>, RegExp][] = [
    ["missing secrets are named", { ...full, SMTP_PASSWORD: undefined, SMTP_FROM: " " }, /^missing function secrets: SMTP_PASSWORD, SMTP_FROM$/],
    ["a port that is no number", { ...full, SMTP_PORT: "smtp" }, /^SMTP_PORT is not a port number$/],
    ["a port out of range", { ...full, SMTP_PORT: "70000" }, /^SMTP_PORT is not a port number$/],
  ];
  for (const [name, values, message] of broken) {
    test(name, () => {
      assert.throws(() => smtpSettings((key) => values[key]), (error: Error) => {
        assert.match(error.message, message);
        assert.equal(error.message.includes("relay-password"), false);
        return true;
      });
    });
  }
});

test("the edge runtime loads the same package versions as these tests", () => {
  const root = process.env.VANTORIA_SOURCE_DIR ?? "";
  const read = (path: string) => JSON.parse(readFileSync(join(root, path), "utf8"));
  const imports: Record<string, string> = read("supabase/functions/pin-mailer/deno.json").imports;
  const tested: Record<string, string> = read("tests/supabase/deno.json").imports;
  for (const [name, specifier] of Object.entries(imports)) {
    assert.equal(specifier, tested[name]);
  }
});
