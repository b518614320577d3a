import { describe, expect, it } from 'vitest';
import { kinshipPhrase } from './kinship';

// Generations from each person up to the common ancestor, in the order the
// rules are tried: same person, direct line, siblings, uncles and nephews,
// the named Dutch cousins, and everyone else.
const CASES: [number, number, string, string][] = [
  [0, 0, 'the same person', 'dezelfde persoon'],
  [0, 1, 'parent and child (direct line, degree 1)', 'ouder en kind (rechte lijn, 1e graad)'],
  [2, 0, 'grandparent and grandchild (direct line, degree 2)', 'grootouder en kleinkind (rechte lijn, 2e graad)'],
  [0, 3, 'great-grandparent and great-grandchild (direct line, degree 3)', 'overgrootouder en achterkleinkind (rechte lijn, 3e graad)'],
  [4, 0, '2× great-grandparent and 2× great-grandchild (direct line, degree 4)', 'betovergrootouder en achter-achterkleinkind (rechte lijn, 4e graad)'],
  [0, 6, '4× great-grandparent and 4× great-grandchild (direct line, degree 6)', 'voorouder en nakomeling over 6 generaties (rechte lijn, 6e graad)'],
  [1, 1, 'siblings (degree 2)', 'broers of zussen (2e graad)'],
  [1, 2, 'uncle or aunt and nephew or niece (degree 3)', 'oom of tante en neef of nicht (3e graad)'],
  [3, 1, 'great-uncle or aunt and great-nephew or niece (degree 4)', 'oudoom of oudtante en achterneef of achternicht (4e graad)'],
  [1, 5, '3× great-uncle or aunt and 3× great-nephew or niece (degree 6)', 'oom of tante en neef of nicht over 4 generaties (6e graad)'],
  [2, 2, 'first cousins (degree 4)', 'volle neven of nichten (4e graad)'],
  [3, 3, 'second cousins (degree 6)', 'achterneven of achternichten (6e graad)'],
  [2, 3, 'first cousins once removed (degree 5)', 'verwant in de zijlijn, 2 en 3 generaties tot de gemeenschappelijke voorouder (5e graad)'],
  [4, 2, 'first cousins twice removed (degree 6)', 'verwant in de zijlijn, 4 en 2 generaties tot de gemeenschappelijke voorouder (6e graad)'],
  [3, 5, 'second cousins twice removed (degree 8)', 'verwant in de zijlijn, 3 en 5 generaties tot de gemeenschappelijke voorouder (8e graad)'],
  [7, 4, 'third cousins three times removed (degree 11)', 'verwant in de zijlijn, 7 en 4 generaties tot de gemeenschappelijke voorouder (11e graad)'],
  [4, 4, 'third cousins (degree 8)', 'verwant in de zijlijn, 4 en 4 generaties tot de gemeenschappelijke voorouder (8e graad)'],
  [9, 9, 'eighth cousins (degree 18)', 'verwant in de zijlijn, 9 en 9 generaties tot de gemeenschappelijke voorouder (18e graad)'],
  [10, 15, '9th cousins 5 times removed (degree 25)', 'verwant in de zijlijn, 10 en 15 generaties tot de gemeenschappelijke voorouder (25e graad)'],
];

describe('kinshipPhrase', () => {
  it.each(CASES)('(%i, %i) in English: %s', (x, y, english) => {
    expect(kinshipPhrase(x, y, 'en')).toBe(english);
  });

  it.each(CASES)('(%i, %i) in Dutch', (x, y, _english, dutch) => {
    expect(kinshipPhrase(x, y, 'nl')).toBe(dutch);
  });

  it('speaks English for any language but Dutch', () => {
    expect(kinshipPhrase(2, 3, 'de')).toBe('first cousins once removed (degree 5)');
  });
});
