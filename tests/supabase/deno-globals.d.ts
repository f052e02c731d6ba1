// The few Deno APIs the edge function entries use, for the type check.
declare namespace Deno {
  export const env: { get(name: string): string | undefined };
  export function serve(handler: (request: Request) => Response | Promise<Response>): unknown;
}
