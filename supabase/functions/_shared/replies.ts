// Replies in the JSON error form the app decodes: "error_code" names the
// failure, "msg" is a sentence for a person.

export function errorReply(status: number, errorCode: string, message: string): Response {
  return Response.json({ code: status, error_code: errorCode, msg: message }, { status });
}

// The bearer token of an Authorization header, or null when the header
// holds anything else.
export function bearerToken(header: string): string | null {
  const match = /^bearer (.+)$/is.exec(header);
  return match ? match[1] : null;
}

// Compares two secrets in time that does not depend on where they differ.
export function sameSecret(given: string, expected: string): boolean {
  const a = new TextEncoder().encode(given);
  const b = new TextEncoder().encode(expected);
  if (b.length === 0 || a.length !== b.length) {
    return false;
  }
  let difference = 0;
  for (let i = 0; i < b.length; i++) {
    difference |= a[i] ^ b[i];
  }
  return difference === 0;
}
