// Writes the site's service worker (SITE/sw.js) from its template
// (web/page/sw.js): the list of every file of the site the worker keeps, and
// the version's name, a hash of those files' names and contents, so that a
// site whose files changed in any way brings a worker of its own.
//   node web/tools/gen_worker.mjs SITE_DIR
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, relative, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const site = process.argv[2];
if (!site) {
  console.error('usage: gen_worker.mjs SITE_DIR');
  process.exit(2);
}
const template = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../page/sw.js'), 'utf8');

// The site's files but the worker itself and the compressed copies, which a
// server sends in the files' place.
function filesUnder(dir) {
  const out = [];
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) out.push(...filesUnder(path));
    else out.push(relative(site, path).split(sep).join('/'));
  }
  return out;
}
const files = filesUnder(site).filter((f) => f !== 'sw.js' && !f.endsWith('.br')).sort();
const hash = createHash('sha256');
for (const f of files) {
  hash.update(`${f}\0`);
  hash.update(readFileSync(join(site, f)));
  hash.update('\0');
}
const version = hash.digest('hex').slice(0, 16);
const worker = template
  .replace("'@VERSION@'", JSON.stringify(version))
  .replace("['@FILES@']", JSON.stringify(files));
if (worker === template) throw new Error('the worker template has no places for the version and files');
writeFileSync(join(site, 'sw.js'), worker);
// A compressed copy of the last worker would be sent in this one's place.
rmSync(join(site, 'sw.js.br'), { force: true });
console.log(`web build: worker ${version}, ${files.length} files`);
