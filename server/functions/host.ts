// Loaded before a function's own index.ts: hosts it the way the platform
// does, on a private loopback port, and relays the caller's address.
//
// Settings (environment):
//   VANTORIA_FUNCTION_PORT   the loopback port the function listens on
//   VANTORIA_RELAY_SECRET    shared with vantoria-server only: a request
//                            without it is refused, and the function's own
//                            calls to SUPABASE_URL carry it, so that the
//                            server takes their X-Forwarded-For as the
//                            caller's address.

const relayHeader = "x-vantoria-relay";
const port = Number(Deno.env.get("VANTORIA_FUNCTION_PORT"));
const relaySecret = Deno.env.get("VANTORIA_RELAY_SECRET") ?? "";
const projectUrl = new URL(Deno.env.get("SUPABASE_URL") ?? "http://invalid");
if (!Number.isInteger(port) || port < 1 || port > 65535 || relaySecret.length < 32) {
  console.error("function host: VANTORIA_FUNCTION_PORT or VANTORIA_RELAY_SECRET is not set");
  Deno.exit(2);
}

function sameSecret(given: string): boolean {
  const a = new TextEncoder().encode(given);
  const b = new TextEncoder().encode(relaySecret);
  let difference = a.length ^ b.length;
  for (let i = 0; i < b.length; i++) {
    difference |= (a[i] ?? 0) ^ b[i];
  }
  return difference === 0;
}

// Calls to the project carry the relay secret; calls elsewhere do not.
const platformFetch = globalThis.fetch;
globalThis.fetch = (input: RequestInfo | URL, init?: RequestInit): Promise<Response> => {
  const request = new Request(input, init);
  if (new URL(request.url).origin !== projectUrl.origin) {
    return platformFetch(request);
  }
  const headers = new Headers(request.headers);
  headers.set(relayHeader, relaySecret);
  return platformFetch(new Request(request, { headers }));
};

type Handler = (request: Request, info: Deno.ServeHandlerInfo) => Response | Promise<Response>;

function guarded(handler: Handler): Handler {
  return (request, info) => {
    if (!sameSecret(request.headers.get(relayHeader) ?? "")) {
      return Response.json({ code: 403, error_code: "forbidden", msg: "Call the project's address." }, {
        status: 403,
      });
    }
    const headers = new Headers(request.headers);
    headers.delete(relayHeader);
    return handler(new Request(request, { headers }), info);
  };
}

// The function's Deno.serve(handler) listens where the server expects it.
const platformServe = Deno.serve;
// deno-lint-ignore no-explicit-any
(Deno as any).serve = (...args: unknown[]) => {
  const handler = args.find((arg) => typeof arg === "function") as Handler | undefined;
  const given = args.find((arg) => typeof arg === "object" && arg !== null) as
    | { handler?: Handler }
    | undefined;
  const serve = handler ?? given?.handler;
  if (serve === undefined) {
    throw new TypeError("Deno.serve needs a handler");
  }
  return platformServe({
    hostname: "127.0.0.1",
    port,
    onListen: () => console.log(`function host: listening on 127.0.0.1:${port}`),
  }, guarded(serve));
};
