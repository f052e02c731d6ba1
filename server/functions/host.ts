// Loaded before a function's own index.ts: hosts it the way the platform
// does, on a unix socket in a folder only this user may enter (so nothing
// else can answer in its place), and relays the caller's address.
//
// Settings (environment):
//   VANTORIA_FUNCTION_SOCKET  the socket the function listens on
//   VANTORIA_RELAY_SECRET     only for a function that forwards the caller's
//                             address: its calls to SUPABASE_URL carry it, so
//                             that the server takes their X-Forwarded-For as
//                             the caller's address.

const relayHeader = "x-vantoria-relay";
const socketPath = Deno.env.get("VANTORIA_FUNCTION_SOCKET") ?? "";
const relaySecret = Deno.env.get("VANTORIA_RELAY_SECRET") ?? "";
const projectUrl = new URL(Deno.env.get("SUPABASE_URL") ?? "http://invalid");
if (!socketPath.startsWith("/") || (relaySecret !== "" && relaySecret.length < 32)) {
  console.error("function host: VANTORIA_FUNCTION_SOCKET or VANTORIA_RELAY_SECRET is not right");
  Deno.exit(2);
}

// Calls to the project carry the relay secret, where there is one; calls
// elsewhere never do.
if (relaySecret !== "") {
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
}

type Handler = (request: Request, info: Deno.ServeHandlerInfo) => Response | Promise<Response>;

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
  // The socket of an earlier run of this worker.
  try {
    Deno.removeSync(socketPath);
  } catch (error) {
    if (!(error instanceof Deno.errors.NotFound)) {
      throw error;
    }
  }
  // deno-lint-ignore no-explicit-any
  return (platformServe as any)({
    path: socketPath,
    onListen: () => console.log(`function host: listening on ${socketPath}`),
  }, serve);
};
