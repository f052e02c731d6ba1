// POST /functions/v1/pin-mailer, called every minute by the database's
// scheduler with "Authorization: Bearer <PIN_MAILER_SECRET>". Anyone else is
// refused before the database or the relay is touched.

import { bearerToken, errorReply, sameSecret } from "../_shared/replies.ts";
import type { Round } from "./mailer.ts";

export interface PinMailerOptions {
  // The shared secret of the scheduler and this function.
  secret: string | undefined;
  // Runs one round of mail.
  run: () => Promise<Round>;
  // Told about failures, without secrets or mail contents.
  log?: (line: string) => void;
}

const minimumSecretLength = 32;

// What may be logged of a relay or database failure: its kind, never its
// text (a relay's reply can echo what it was sent).
export function failureSummary(error: unknown): string {
  if (typeof error !== "object" || error === null) {
    return "unknown";
  }
  const fields = error as Record<string, unknown>;
  if (typeof fields.publicMessage === "string") {
    return fields.publicMessage;
  }
  const parts = [fields.code, fields.responseCode]
    .filter((part) => typeof part === "string" || typeof part === "number")
    .map(String)
    .filter((part) => /^[A-Za-z0-9_]{1,40}$/.test(part));
  return parts.length > 0 ? parts.join(" ") : "unknown";
}

export async function handlePinMailer(
  request: Request,
  options: PinMailerOptions,
): Promise<Response> {
  const log = options.log ?? (() => {});
  if (options.secret === undefined || options.secret.length < minimumSecretLength) {
    log("pin-mailer: PIN_MAILER_SECRET is not set or shorter than 32 characters");
    return errorReply(500, "not_configured", "The pin mailer is not configured.");
  }
  const token = bearerToken(request.headers.get("authorization") ?? "");
  if (token === null || !sameSecret(token, options.secret)) {
    return errorReply(401, "unauthorized", "This function is for the scheduler only.");
  }
  if (request.method !== "POST") {
    return errorReply(405, "method_not_allowed", "Use POST.");
  }
  let round: Round;
  try {
    round = await options.run();
  } catch (error) {
    log(`pin-mailer: round failed: ${failureSummary(error)}`);
    return errorReply(500, "round_failed", "The pin mail round failed; it runs again.");
  }
  if (round.relayFailure !== undefined) {
    log(`pin-mailer: relay refused a mail: ${failureSummary(round.relayFailure)}`);
    return Response.json(
      { code: 502, error_code: "relay_refused", msg: "The mail relay refused a mail.", sent: round.sent },
      { status: 502 },
    );
  }
  return Response.json({ sent: round.sent }, { status: 200 });
}
