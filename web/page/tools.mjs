// The page's tools beyond the window's own panels, each a module with
// install(app), installed in this order once the program runs (main.mjs says
// what `app` holds).
import * as check from './check.mjs';
import * as moving from './moving.mjs';

export const tools = [
  check,
  moving,
];
