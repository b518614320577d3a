// Counts, for real trees, how the program places the texts that name a
// country: through virelda-cmd, with the data in resources/data.
//   node tree_check.mjs path/to/virelda-cmd tree.ged [tree.ged ...]
// For each tree: the place texts whose last part names a country, how many of
// them the map places and how many of those lie in that country, the
// proposals of the places view and how many lie in that country, and the
// count of each status. The country of a map point is that of the nearest
// gazetteer place (`nearest_places`). Every text is placed through a copy of
// the tree with one person born there, since the map shows only births,
// residences and deaths. Exits non-zero when a place lies outside the
// country its text names.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';

const dataDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../resources/data');

// How trees write countries besides the gazetteer's own spelling; kept here
// apart from the program's tables, so that the count does not take the
// program's word for what a text names.
const WRITTEN = {
  england: 'UNITED KINGDOM',
  scotland: 'UNITED KINGDOM',
  wales: 'UNITED KINGDOM',
  angleterre: 'UNITED KINGDOM',
  greatbritain: 'UNITED KINGDOM',
  uk: 'UNITED KINGDOM',
  usa: 'UNITED STATES',
  westgermany: 'GERMANY',
};

const fold = (text) =>
  text
    .normalize('NFD')
    .replace(/\p{M}/gu, '')
    .toLowerCase()
    .replace(/[^\p{L}\p{N}]/gu, '');

function countryWords() {
  const words = new Map(Object.entries(WRITTEN));
  const lines = fs.readFileSync(path.join(dataDir, 'cities.tsv'), 'utf8').split('\n').slice(1);
  for (const line of lines) {
    const country = line.split('\t')[2];
    if (country) words.set(fold(country), country);
  }
  return words;
}

// The country that the last non-empty part of a text names, if any.
function namedCountry(text, words) {
  const parts = text
    .split(',')
    .map((p) => p.trim())
    .filter((p) => p !== '');
  return parts.length === 0 ? undefined : words.get(fold(parts.at(-1)));
}

// One virelda-cmd process; `call` sends a command and waits for its answer.
function startCmd(program) {
  const child = spawn(program, [], { stdio: ['pipe', 'pipe', 'inherit'] });
  const waiting = new Map();
  let next = 1;
  readline.createInterface({ input: child.stdout }).on('line', (line) => {
    const message = JSON.parse(line);
    const answer = waiting.get(message.id);
    if (!answer) return;
    waiting.delete(message.id);
    if ('error' in message) answer.reject(new Error(JSON.stringify(message.error)));
    else answer.resolve(message.ok);
  });
  return {
    call(cmd, args = {}) {
      const id = next++;
      child.stdin.write(`${JSON.stringify({ id, cmd, args })}\n`);
      return new Promise((resolve, reject) => waiting.set(id, { resolve, reject }));
    },
    stop: () => child.stdin.end(),
  };
}

// A tree with one person per text, born there.
function birthsTree(texts) {
  const lines = ['0 HEAD', '1 GEDC', '2 VERS 5.5.1', '1 CHAR UTF-8'];
  texts.forEach((text, i) => lines.push(`0 @I${i + 1}@ INDI`, `1 NAME P${i + 1} /X/`, '1 BIRT', `2 PLAC ${text}`));
  lines.push('0 TRLR', '');
  return lines.join('\n');
}

async function checkTree(cmd, tree, words) {
  await cmd.call('open_gedcom', { path: tree });
  const rows = await cmd.call('list_places');
  const statuses = {};
  for (const row of rows) statuses[row.status] = (statuses[row.status] ?? 0) + 1;
  const naming = rows.filter((row) => namedCountry(row.raw, words));

  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tree-check-'));
  const births = path.join(folder, 'births.ged');
  fs.writeFileSync(births, birthsTree(naming.map((row) => row.raw)));
  await cmd.call('open_gedcom', { path: births });
  const { points } = await cmd.call('map_points', { mode: 'all', xref: '', gens: 0 });
  fs.rmSync(folder, { recursive: true, force: true });

  const outside = [];
  let inCountry = 0;
  for (const point of points) {
    const [nearest] = await cmd.call('nearest_places', { lat: point.lat, lon: point.lon });
    const wanted = namedCountry(point.place, words);
    if (nearest?.country === wanted) inCountry += 1;
    else outside.push(`map: ${point.place} -> ${nearest?.canonical ?? '?'}`);
  }
  const proposals = naming.filter((row) => row.proposal);
  const proposalsIn = proposals.filter((row) => row.proposal.country === namedCountry(row.raw, words));
  for (const row of proposals)
    if (!proposalsIn.includes(row)) outside.push(`proposal: ${row.raw} -> ${row.proposal.canonical}`);

  console.log(`${path.basename(tree)}: ${rows.length} place texts, statuses ${JSON.stringify(statuses)}`);
  console.log(`  ${naming.length} name a country; the map places ${points.length}, ${inCountry} in that country`);
  console.log(`  ${proposals.length} have a proposal, ${proposalsIn.length} in that country`);
  for (const line of outside) console.log(`  outside: ${line}`);
  return outside.length;
}

const [program, ...trees] = process.argv.slice(2);
if (!program || trees.length === 0) {
  console.error('usage: node tree_check.mjs path/to/virelda-cmd tree.ged [tree.ged ...]');
  process.exit(2);
}
const words = countryWords();
const cmd = startCmd(program);
let faults = 0;
for (const tree of trees) faults += await checkTree(cmd, path.resolve(tree), words);
cmd.stop();
process.exit(faults > 0 ? 1 : 0);
