// The local backend of the CTest fixture "backend": its settings, superuser
// SQL, and people signed in through its real auth endpoints.
import { createHmac } from "node:crypto";
import { readFileSync, readdirSync, rmSync } from "node:fs";
import { join } from "node:path";
import { setTimeout as pause } from "node:timers/promises";
import postgres from "postgres";

export interface BackendEnv {
  url: string;
  anonKey: string;
  mailbox: string;
  pgHost: string;
  pgPort: number;
  pgDatabase: string;
  pgUser: string;
  jwtSecret: string;
}

export function backendEnv(): BackendEnv {
  const file = process.env.VANTORIA_BACKEND_ENV;
  if (!file) {
    throw new Error("VANTORIA_BACKEND_ENV is not set: run these tests through ctest");
  }
  const values = new Map<string, string>();
  for (const line of readFileSync(file, "utf8").split("\n")) {
    const at = line.indexOf("=");
    if (at > 0) {
      values.set(line.slice(0, at).trim(), line.slice(at + 1).trim().replace(/^"(.*)"$/, "$1"));
    }
  }
  const value = (name: string) => {
    const found = values.get(name);
    if (found === undefined) {
      throw new Error(`${name} is missing from ${file}`);
    }
    return found;
  };
  return {
    url: value("SUPABASE_URL"),
    anonKey: value("SUPABASE_ANON_KEY"),
    mailbox: value("MAILBOX"),
    pgHost: value("PGHOST"),
    pgPort: Number(value("PGPORT")),
    pgDatabase: value("PGDATABASE"),
    pgUser: value("PGUSER"),
    jwtSecret: readFileSync(value("JWT_SECRET_FILE"), "utf8").trim(),
  };
}

export function superuser(env: BackendEnv, database = env.pgDatabase) {
  return postgres({
    host: env.pgHost,
    port: env.pgPort,
    database,
    username: env.pgUser,
    max: 2,
    onnotice: () => {},
  });
}

const base64Url = (data: string | Buffer) => Buffer.from(data).toString("base64url");

// A token signed with the given secret, as the auth service would issue.
export function mintToken(claims: Record<string, unknown>, secret: string): string {
  const input = `${base64Url(JSON.stringify({ alg: "HS256", typ: "JWT" }))}.${base64Url(JSON.stringify(claims))}`;
  return `${input}.${createHmac("sha256", secret).update(input).digest("base64url")}`;
}

export interface Person {
  email: string;
  userId: string;
  accessToken: string;
}

async function takeSignInCode(mailbox: string, email: string): Promise<string> {
  for (let attempt = 0; attempt < 200; attempt++) {
    for (const name of readdirSync(mailbox).filter((n) => n.endsWith(".eml"))) {
      const path = join(mailbox, name);
      let message: string;
      try {
        message = readFileSync(path, "utf8");
      } catch {
        continue;
      }
      const [head, ...body] = message.split("\r\n\r\n");
      if (new RegExp(`^To: ${email.replace(/[.+]/g, "\\$&")}$`, "mi").test(head)) {
        // Quoted-printable may split the code with a soft line break.
        const code = /\b(\d{8})\b/.exec(body.join("\r\n\r\n").replace(/=\r?\n/g, ""));
        rmSync(path, { force: true });
        if (code) {
          return code[1];
        }
      }
    }
    await pause(50);
  }
  throw new Error(`no sign-in mail arrived for ${email}`);
}

export async function api(
  env: BackendEnv,
  path: string,
  body: unknown,
  headers: Record<string, string> = {},
): Promise<Response> {
  return await fetch(`${env.url}${path}`, {
    method: "POST",
    headers: { "Content-Type": "application/json", apikey: env.anonKey, ...headers },
    body: JSON.stringify(body),
  });
}

// Signs a new person in with an e-mailed code, as the app does.
export async function signIn(env: BackendEnv, tag: string): Promise<Person> {
  const email = `${tag}-${crypto.randomUUID().slice(0, 12)}@functions.test`;
  const sent = await api(env, "/auth/v1/otp", { email, create_user: true });
  if (sent.status !== 200) {
    throw new Error(`otp answered ${sent.status}`);
  }
  const code = await takeSignInCode(env.mailbox, email);
  const verified = await api(env, "/auth/v1/verify", { email, token: code, type: "email" });
  if (verified.status !== 200) {
    throw new Error(`verify answered ${verified.status}`);
  }
  const session = (await verified.json()) as { access_token: string; user: { id: string } };
  return { email, userId: session.user.id, accessToken: session.access_token };
}
