// A database of its own in the backend's cluster, with the same SQL as the
// local backend (shim, local auth, every migration but the schedules',
// whose names end in _schedule…) but nobody else's mailer: the scheduled pin
// mailer never sees it. The schedules stay with the backend's own database,
// the only one the cron extension serves.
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

function schemaFiles(): string[] {
  const root = sourceRoot();
  const migrations = join(root, "supabase/migrations");
  return [
    join(root, "server/sql/supabase-shim.sql"),
    join(root, "server/sql/local-auth.sql"),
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
  // One session a file, as psql runs them: a file may change its role.
  for (const file of schemaFiles()) {
    const session = postgres({ ...superuserOptions(env), database: name, max: 1 });
    try {
      await session.unsafe(readFileSync(file, "utf8")).simple();
    } finally {
      await session.end();
    }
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

function superuserOptions(env: BackendEnv) {
  return { host: env.pgHost, port: env.pgPort, username: env.pgUser, onnotice: () => {} };
}
