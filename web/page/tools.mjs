// The page's tools beyond the window's own panels, each a module with
// install(app), installed in this order once the program runs (main.mjs says
// what `app` holds).
// The variants first: the "Файл" menu keeps the window's order.
import * as variants from './variants.mjs';
import * as view from './view.mjs';
import * as time from './time.mjs';

export const tools = [
  variants,
  view,
  time,
];
