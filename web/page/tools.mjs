// The page's tools beyond the window's own panels, each a module with
// install(app), installed in this order once the program runs (main.mjs says
// what `app` holds).
// The variants first: the "Файл" menu keeps the window's order; in
// "Анализ" the analysis comes before the check and the moving point.
import * as variants from './variants.mjs';
import * as view from './view.mjs';
import * as time from './time.mjs';
import * as analysis from './analysis.mjs';
import * as check from './check.mjs';
import * as moving from './moving.mjs';

export const tools = [
  variants,
  view,
  time,
  analysis,
  check,
  moving,
];
