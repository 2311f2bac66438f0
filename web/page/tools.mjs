// The page's tools beyond the window's own panels, each a module with
// install(app), installed in this order once the program runs (main.mjs says
// what `app` holds).
import * as view from './view.mjs';
import * as time from './time.mjs';

export const tools = [
  view,
  time,
];
