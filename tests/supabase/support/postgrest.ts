// The one request of the hosted REST interface that the start-fast function
// sends, POST /rest/v1/rpc/start_fast, answered the way that interface does:
// the bearer JWT checked against the project's secret, the call run in one
// transaction as the token's role with its claims set, database errors as
// {"code", "details", "hint", "message"} with the status their SQLSTATE maps to.
import { createHmac, timingSafeEqual } from "node:crypto";
import type { Sql } from "postgres";
import { serve, type Served } from "./serve.ts";

type Claims = Record<string, unknown>;

function restError(status: number, code: string, message: string, details: string | null = null) {
  return Response.json({ code, details, hint: null, message }, { status });
}

function verify(token: string, secret: string): Claims | "invalid" | "expired" {
  const parts = token.split(".");
  if (parts.length !== 3) {
    return "invalid";
  }
  const expected = createHmac("sha256", secret).update(`${parts[0]}.${parts[1]}`).digest();
  const given = Buffer.from(parts[2], "base64url");
  if (given.length !== expected.length || !timingSafeEqual(given, expected)) {
    return "invalid";
  }
  let claims: Claims;
  try {
    claims = JSON.parse(Buffer.from(parts[1], "base64url").toString("utf8")) as Claims;
  } catch {
    return "invalid";
  }
  if (typeof claims.exp === "number" && claims.exp <= Date.now() / 1000) {
    return "expired";
  }
  return claims;
}

function statusOf(sqlstate: string, role: string): number {
  if (/^PT\d{3}$/.test(sqlstate)) {
    return Number(sqlstate.slice(2));
  }
  if (sqlstate === "42501") {
    return role === "anon" ? 401 : 403;
  }
  return sqlstate === "23503" || sqlstate === "23505" ? 409 : 400;
}

export async function serveStartFastRpc(sql: Sql, anonKey: string, secret: string): Promise<Served> {
  return await serve(async (request) => {
    const url = new URL(request.url);
    if (request.method !== "POST" || url.pathname !== "/rest/v1/rpc/start_fast") {
      return restError(404, "PGRST202", "Could not find the function");
    }
    if (request.headers.get("apikey") !== anonKey) {
      return Response.json({ message: "Invalid API key" }, { status: 401 });
    }
    const header = request.headers.get("authorization") ?? "";
    const token = /^Bearer (.+)$/i.exec(header)?.[1] ?? anonKey;
    const claims = verify(token, secret);
    if (claims === "invalid") {
      return restError(401, "PGRST301", "JWSError JWSInvalidSignature");
    }
    if (claims === "expired") {
      return restError(401, "PGRST303", "JWT expired");
    }
    const role = String(claims.role);
    let args: { p_delay_duration_ms?: unknown };
    try {
      args = (await request.json()) as typeof args;
    } catch {
      return restError(400, "PGRST102", "Empty or invalid json");
    }
    try {
      const [row] = await sql.begin(async (tx) => {
        await tx.unsafe(
          "select set_config('role', $1, true), set_config('request.jwt.claims', $2, true), " +
            "set_config('request.headers', $3, true)",
          [role, JSON.stringify(claims), JSON.stringify(Object.fromEntries(request.headers))],
        );
        return await tx.unsafe("select public.start_fast($1::bigint)::text as result", [
          args.p_delay_duration_ms as number,
        ]);
      });
      return new Response(String(row.result), {
        status: 200,
        headers: { "Content-Type": "application/json" },
      });
    } catch (error) {
      const failure = error as { code?: string; message?: string; detail?: string };
      const code = failure.code ?? "XX000";
      return restError(statusOf(code, role), code, failure.message ?? "", failure.detail ?? null);
    }
  });
}
