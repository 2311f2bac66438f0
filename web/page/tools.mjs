// The page's tools beyond the window's own panels, each a module with
// install(app), installed in this order once the program runs (main.mjs says
// what `app` holds).
import * as variants from './variants.mjs';

export const tools = [
  variants,
];
