// POST /functions/v1/start-fast {"delay_duration_ms": <integer>}
//
// Hands the caller a recovery account through the start_fast procedure,
// called with the caller's own token so that row-level security and the
// reservation rules apply exactly as for any other request. Refusals come
// back in the JSON error form; a refusal raised by the procedure keeps its
// code (the message), its sentence (the detail) and its HTTP status (the
// SQLSTATE PTxxx), whatever the code is.
//
// No runtime-specific calls: the upstream fetch and the settings are passed in.

import { bearerToken, errorReply } from "../_shared/replies.ts";

export interface StartFastOptions {
  // The project's base address; its REST interface lives under /rest/v1.
  supabaseUrl: string;
  // The project's public key, which the REST gateway asks for when the
  // caller's own apikey header is missing.
  anonKey: string;
  fetch: typeof fetch;
  // Seconds since the epoch; defaults to the system clock.
  now?: () => number;
}

type Claims = Record<string, unknown>;

const uuidPattern = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

function base64UrlDecode(text: string): string {
  const base64 = text.replace(/-/g, "+").replace(/_/g, "/");
  const binary = atob(base64 + "=".repeat((4 - (base64.length % 4)) % 4));
  return new TextDecoder("utf-8", { fatal: true }).decode(
    Uint8Array.from(binary, (c) => c.charCodeAt(0)),
  );
}

// The token's claims, read without checking the signature: the REST
// interface checks it when the procedure is called.
function unverifiedClaims(token: string): Claims | null {
  const parts = token.split(".");
  if (parts.length !== 3) {
    return null;
  }
  try {
    const claims: unknown = JSON.parse(base64UrlDecode(parts[1]));
    return typeof claims === "object" && claims !== null && !Array.isArray(claims)
      ? (claims as Claims)
      : null;
  } catch {
    return null;
  }
}

const invalidJwt = () => errorReply(401, "bad_jwt", "Invalid JWT");
const expiredJwt = () => errorReply(401, "bad_jwt", "JWT expired");

// The caller's token, or the refusal to send. Without an Authorization
// header the caller is whoever the apikey names, as at the REST interface.
function callerToken(request: Request): string | Response {
  const header = request.headers.get("authorization");
  if (header === null) {
    return request.headers.get("apikey") ?? "";
  }
  return bearerToken(header) ?? invalidJwt();
}

function forwardedFor(request: Request): Record<string, string> {
  const address = request.headers.get("x-forwarded-for")?.split(",")[0]?.trim() ?? "";
  return address === "" ? {} : { "X-Forwarded-For": address };
}

async function requestedLength(request: Request): Promise<number | null> {
  let body: unknown;
  try {
    body = JSON.parse(await request.text());
  } catch {
    return null;
  }
  if (typeof body !== "object" || body === null || Array.isArray(body)) {
    return null;
  }
  const length = (body as Record<string, unknown>)["delay_duration_ms"];
  return typeof length === "number" && Number.isSafeInteger(length) ? length : null;
}

interface RestError {
  code?: unknown;
  message?: unknown;
  details?: unknown;
}

function text(value: unknown): string | null {
  return typeof value === "string" ? value : null;
}

// Turns a refusal of the REST interface into the function's error form.
function refusal(status: number, error: RestError): Response {
  const code = text(error.code) ?? "";
  const message = text(error.message) ?? "";
  if (code.startsWith("PGRST30")) {
    return /expired/i.test(message) ? expiredJwt() : invalidJwt();
  }
  if (/^PT\d{3}$/.test(code) && message !== "") {
    return errorReply(status, message, text(error.details) ?? message);
  }
  return errorReply(
    status,
    code !== "" ? code : `http_${status}`,
    message !== "" ? message : `Something went wrong (${status}).`,
  );
}

const unexpected = () =>
  errorReply(500, "unexpected_failure", "The fast could not be started. Try again in a moment.");

export async function handleStartFast(
  request: Request,
  options: StartFastOptions,
): Promise<Response> {
  if (request.method !== "POST") {
    return errorReply(405, "method_not_allowed", "Use POST.");
  }
  const token = callerToken(request);
  if (token instanceof Response) {
    return token;
  }
  const claims = token.startsWith("sb_publishable_") ? { role: "anon" } : unverifiedClaims(token);
  if (claims === null) {
    return invalidJwt();
  }
  const now = options.now?.() ?? Date.now() / 1000;
  if (typeof claims.exp === "number" && claims.exp <= now) {
    return expiredJwt();
  }
  if (claims.role === "anon") {
    return errorReply(401, "not_signed_in", "Sign in first.");
  }
  if (claims.role !== "authenticated" || !uuidPattern.test(text(claims.sub) ?? "")) {
    return invalidJwt();
  }

  const length = await requestedLength(request);
  if (length === null) {
    return errorReply(
      400,
      "invalid_request",
      "delay_duration_ms must be a whole number of milliseconds.",
    );
  }

  let reply: Response;
  try {
    reply = await options.fetch(`${options.supabaseUrl}/rest/v1/rpc/start_fast`, {
      method: "POST",
      headers: {
        "Content-Type": "application/json",
        Accept: "application/json",
        // The key the caller used (a project with only publishable keys
        // refuses the legacy anon key), and the caller's address as the
        // platform forwarded it, for the recovery pool's share per address.
        apikey: request.headers.get("apikey") ?? options.anonKey,
        Authorization: `Bearer ${token}`,
        ...forwardedFor(request),
      },
      body: JSON.stringify({ p_delay_duration_ms: length }),
    });
  } catch {
    return unexpected();
  }

  let body: unknown;
  try {
    body = await reply.json();
  } catch {
    body = null;
  }
  if (!reply.ok) {
    return refusal(reply.status, typeof body === "object" && body !== null ? body : {});
  }
  if (typeof body !== "object" || body === null || Array.isArray(body)) {
    return unexpected();
  }
  return Response.json(body, { status: 200 });
}
