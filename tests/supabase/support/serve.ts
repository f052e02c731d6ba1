// Serves a fetch-style handler (Request in, Response out) on a loopback port.
import { createServer, type IncomingMessage } from "node:http";
import type { AddressInfo } from "node:net";

export interface Served {
  url: string;
  close(): Promise<void>;
}

async function toRequest(message: IncomingMessage, base: string): Promise<Request> {
  const chunks: Buffer[] = [];
  for await (const chunk of message) {
    chunks.push(chunk as Buffer);
  }
  const headers = new Headers();
  for (const [name, value] of Object.entries(message.headers)) {
    for (const one of Array.isArray(value) ? value : value === undefined ? [] : [value]) {
      headers.append(name, one);
    }
  }
  const method = message.method ?? "GET";
  return new Request(new URL(message.url ?? "/", base), {
    method,
    headers,
    body: method === "GET" || method === "HEAD" ? undefined : Buffer.concat(chunks),
  });
}

export async function serve(handler: (request: Request) => Promise<Response>): Promise<Served> {
  let base = "";
  const server = createServer((message, out) => {
    toRequest(message, base)
      .then(handler)
      .then(async (response) => {
        out.writeHead(response.status, Object.fromEntries(response.headers));
        out.end(Buffer.from(await response.arrayBuffer()));
      })
      .catch(() => {
        out.writeHead(500).end();
      });
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  return {
    url: base,
    close: () =>
      new Promise<void>((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
