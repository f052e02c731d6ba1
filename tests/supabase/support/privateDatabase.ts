// A database of its own in the backend's cluster, with the same SQL as the
// local backend (shim, the auth service's own migrations, every migration but
// the schedules', whose names end in _schedule…) but nobody else's mailer: the
// scheduled pin mailer never sees it. The schedules stay with the backend's own
// database, the only one the cron extension serves.
import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import postgres from "postgres";
import { superuser, type BackendEnv } from "./backend.ts";

function sourceRoot(): string {
  const root = process.env.VANTORIA_SOURCE_DIR;
  if (!root) {
    throw new Error("VANTORIA_SOURCE_DIR is not set: run these tests through ctest");
  }
  return root;
}

function migrationFiles(): string[] {
  const root = sourceRoot();
  const migrations = join(root, "supabase/migrations");
  return [
    ...readdirSync(migrations)
      .filter((name) => name.endsWith(".sql") && !name.includes("_schedule"))
      .sort()
      .map((name) => join(migrations, name)),
  ];
}

export interface PrivateDatabase {
  name: string;
  sql: postgres.Sql;
  drop(): Promise<void>;
}

export async function createPrivateDatabase(env: BackendEnv, tag: string): Promise<PrivateDatabase> {
  // One name a tag: a copy left by a run that crashed goes at the next start.
  const name = `vantoria_${tag}`;
  const admin = superuser(env, "postgres");
  await admin.unsafe(`drop database if exists ${name} with (force)`);
  await admin.unsafe(`create database ${name}`);
  await runFile(env, name, join(sourceRoot(), "server/sql/supabase-shim.sql"));
  // The auth schema as the auth service makes it.
  const migrated = await new Deno.Command(join(sourceRoot(), "server/auth/migrate"), {
    args: [env.pgHost, String(env.pgPort), name],
    stdout: "piped",
    stderr: "piped",
  }).output();
  if (!migrated.success) {
    throw new Error(`the auth service's migrations failed: ${new TextDecoder().decode(migrated.stderr)}`);
  }
  for (const file of migrationFiles()) {
    await runFile(env, name, file);
  }
  const sql = superuser(env, name);
  return {
    name,
    sql,
    drop: async () => {
      await sql.end();
      await admin.unsafe(`drop database if exists ${name} with (force)`);
      await admin.end();
    },
  };
}

// One session a file, as psql runs them: a file may change its role.
async function runFile(env: BackendEnv, database: string, file: string): Promise<void> {
  const session = postgres({ ...superuserOptions(env), database, max: 1 });
  try {
    await session.unsafe(readFileSync(file, "utf8")).simple();
  } finally {
    await session.end();
  }
}

function superuserOptions(env: BackendEnv) {
  return { host: env.pgHost, port: env.pgPort, username: env.pgUser, onnotice: () => {} };
}
