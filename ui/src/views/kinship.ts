// The kinship between two persons in words, from the number of generations
// each of them lies below their common ancestor. Dutch names the close
// relations and counts the generations of the rest; English names cousins
// by their ordinal and how many times removed.

export const COUSIN_ORDINALS: readonly string[] = [
  'first',
  'second',
  'third',
  'fourth',
  'fifth',
  'sixth',
  'seventh',
  'eighth',
];

// r generations up: 1 parent, 2 grandparent, 3 great-grandparent, 4 "2× great-grandparent".
function lineWord(r: number, word: string): string {
  if (r === 1) return word;
  if (r === 2) return `grand${word}`;
  if (r === 3) return `great-grand${word}`;
  return `${r - 2}× great-grand${word}`;
}

const DUTCH_LINE = ['ouder en kind', 'grootouder en kleinkind', 'overgrootouder en achterkleinkind'];

function dutchLine(r: number): string {
  if (r <= 3) return DUTCH_LINE[r - 1];
  if (r === 4) return 'betovergrootouder en achter-achterkleinkind';
  return `voorouder en nakomeling over ${r} generaties`;
}

function greatPrefix(r: number): string {
  if (r === 2) return '';
  if (r === 3) return 'great-';
  return `${r - 2}× great-`;
}

function dutchUncle(r: number): string {
  if (r === 2) return 'oom of tante en neef of nicht';
  if (r === 3) return 'oudoom of oudtante en achterneef of achternicht';
  return `oom of tante en neef of nicht over ${r - 1} generaties`;
}

function cousinOrdinal(k: number): string {
  return k >= 1 && k <= COUSIN_ORDINALS.length ? COUSIN_ORDINALS[k - 1] : `${k}th`;
}

function removedTimes(d: number): string {
  return ['', 'once', 'twice', 'three times'][d] ?? `${d} times`;
}

/**
 * The kinship of two persons who lie x and y generations below their common
 * ancestor, in Dutch when `lang` is "nl", otherwise in English.
 */
export function kinshipPhrase(x: number, y: number, lang: string): string {
  const nl = lang === 'nl';
  const n = x + y;
  const degree = nl ? `(${n}e graad)` : `(degree ${n})`;
  if (x === 0 && y === 0) return nl ? 'dezelfde persoon' : 'the same person';
  if (x === 0 || y === 0) {
    if (nl) return `${dutchLine(n)} (rechte lijn, ${n}e graad)`;
    return `${lineWord(n, 'parent')} and ${lineWord(n, 'child')} (direct line, degree ${n})`;
  }
  if (x === 1 && y === 1) return nl ? `broers of zussen ${degree}` : `siblings ${degree}`;
  if (x === 1 || y === 1) {
    const r = Math.max(x, y);
    if (nl) return `${dutchUncle(r)} ${degree}`;
    const g = greatPrefix(r);
    return `${g}uncle or aunt and ${g}nephew or niece ${degree}`;
  }
  if (nl) {
    if (x === 2 && y === 2) return `volle neven of nichten ${degree}`;
    if (x === 3 && y === 3) return `achterneven of achternichten ${degree}`;
    return `verwant in de zijlijn, ${x} en ${y} generaties tot de gemeenschappelijke voorouder ${degree}`;
  }
  const removed = x === y ? '' : ` ${removedTimes(Math.abs(x - y))} removed`;
  return `${cousinOrdinal(Math.min(x, y) - 1)} cousins${removed} ${degree}`;
}
