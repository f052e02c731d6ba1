// The local backend's sender of net.http_request_queue: what the hosted HTTP
// extension's background worker does. It takes committed requests from the
// queue in batches (deleting them), sends each without waiting for the
// others, and records the reply, or why there is none, in net._http_response
// under the request's id. Replies older than 6 hours are removed.
//
// Settings (environment): NET_DB_URL, the database as a superuser.
import postgres from "postgres";

const batchSize = 200;
const idleMs = 1000;
const ttl = "6 hours";

const databaseUrl = Deno.env.get("NET_DB_URL");
if (!databaseUrl) {
  console.error("net worker: NET_DB_URL is not set");
  Deno.exit(2);
}
const sql = postgres(databaseUrl, { max: 4, prepare: false, onnotice: () => {} });

interface Queued {
  id: string;
  method: string;
  url: string;
  headers: Record<string, unknown>;
  body: Uint8Array<ArrayBuffer> | null;
  timeout_milliseconds: number;
}

interface Outcome {
  status_code: number | null;
  content_type: string | null;
  headers: Record<string, string> | null;
  content: string | null;
  timed_out: boolean | null;
  error_msg: string | null;
}

async function send(request: Queued): Promise<Outcome> {
  const headers = new Headers();
  for (const [name, value] of Object.entries(request.headers ?? {})) {
    headers.set(name, String(value));
  }
  const timeout = AbortSignal.timeout(request.timeout_milliseconds);
  try {
    const reply = await fetch(request.url, {
      method: request.method.toUpperCase(),
      headers,
      body: request.body ?? undefined,
      signal: timeout,
      redirect: "manual",
    });
    const content = await reply.text();
    return {
      status_code: reply.status,
      content_type: reply.headers.get("content-type"),
      headers: Object.fromEntries(reply.headers),
      content,
      timed_out: false,
      error_msg: null,
    };
  } catch (error) {
    const timedOut = timeout.aborted;
    return {
      status_code: null,
      content_type: null,
      headers: null,
      content: null,
      timed_out: timedOut,
      error_msg: timedOut
        ? `Timeout of ${request.timeout_milliseconds} ms reached`
        : error instanceof Error ? error.name : "request failed",
    };
  }
}

async function handle(request: Queued): Promise<void> {
  const outcome = await send(request);
  try {
    await sql`insert into net._http_response
                (id, status_code, content_type, headers, content, timed_out, error_msg)
              values (${request.id}, ${outcome.status_code}, ${outcome.content_type},
                      ${outcome.headers === null ? null : sql.json(outcome.headers)},
                      ${outcome.content}, ${outcome.timed_out}, ${outcome.error_msg})`;
  } catch (error) {
    console.error(`net worker: cannot record reply ${request.id}: ${(error as { code?: string }).code ?? "unknown"}`);
  }
}

async function takeBatch(): Promise<Queued[]> {
  return await sql<Queued[]>`
    delete from net.http_request_queue
    where id in (select id from net.http_request_queue order by id
                 limit ${batchSize} for update skip locked)
    returning id, method, url, headers, body, timeout_milliseconds`;
}

let lastCleanup = 0;
for (;;) {
  let batch: Queued[] = [];
  try {
    if (Date.now() - lastCleanup > 60_000) {
      await sql`delete from net._http_response where created < now() - ${ttl}::interval`;
      lastCleanup = Date.now();
    }
    batch = await takeBatch();
  } catch (error) {
    // The extension may not exist yet, or the database restarts: try again.
    console.error(`net worker: ${(error as { code?: string }).code ?? "database unreachable"}`);
  }
  for (const request of batch) {
    void handle(request);
  }
  if (batch.length < batchSize) {
    await new Promise((resolve) => setTimeout(resolve, idleMs));
  }
}
