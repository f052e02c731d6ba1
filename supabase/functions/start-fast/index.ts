// Edge function entry: the platform checks the caller's JWT first (see
// config.toml); the handler calls start_fast as that caller.
import { handleStartFast } from "./handler.ts";

const options = {
  supabaseUrl: Deno.env.get("SUPABASE_URL") ?? "",
  anonKey: Deno.env.get("SUPABASE_ANON_KEY") ?? "",
  fetch,
};

Deno.serve((request: Request) => handleStartFast(request, options));
