// The page's tools beyond the window's own panels, each a module with
// install(app), installed in this order once the program runs (main.mjs says
// what `app` holds).
import * as analysis from './analysis.mjs';

export const tools = [
  analysis,
];
