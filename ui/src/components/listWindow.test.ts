import { describe, expect, it } from 'vitest';
import { ROW_HEIGHT, scrollToShow, visibleRange } from './listWindow';
import { placeChips } from './placeValue';

describe('visibleRange', () => {
  it.each([
    // count, scrollTop, viewport, [from, to]
    [1000, 0, 600, [0, 19]], // 600/46 = 13.04 → 14 rows, plus five below
    [1000, 46 * 100, 460, [95, 115]], // five above and five below the ten in view
    [1000, 46 * 100 + 20, 460, [95, 116]], // a partly scrolled row counts as in view
    [12, 0, 600, [0, 12]], // never past the end
    [0, 0, 600, [0, 0]],
    [10, 46 * 50, 460, [45, 45]], // scrolled past a list that shrank: an empty range, never a reversed one
  ])('%i rows at %i in %i px draws %j', (count, top, viewport, range) => {
    expect(visibleRange(count, top, viewport)).toEqual(range);
  });
});

describe('scrollToShow', () => {
  const viewport = 460; // ten rows
  it.each([
    [0, 0, null], // first row, already in view
    [9, 0, null], // last fully visible row
    [10, 0, 10 * ROW_HEIGHT - viewport / 2], // just below: centred
    [3, 46 * 4, 0], // above the top, centring would go above the list
    [40, 46 * 4, 40 * ROW_HEIGHT - viewport / 2],
    [20, 46 * 20 + 1, 20 * ROW_HEIGHT - viewport / 2], // cut off by one pixel at the top
  ])('row %i with the view at %i scrolls to %j', (index, top, expected) => {
    expect(scrollToShow(index, top, viewport)).toBe(expected);
  });
});

describe('placeChips', () => {
  it.each([
    ['8200 Sint-Michiels, West-Vlaanderen, BELGIUM', ['8200 Sint-Michiels', 'West-Vlaanderen', 'BELGIUM']],
    ['Brugge, West-Vlaanderen, Vlaanderen, België', ['Brugge', 'West-Vlaanderen, Vlaanderen', 'België']],
    ['Brugge, België', ['Brugge', 'België']],
    ['  Brugge ,, , België , ', ['Brugge', 'België']], // empty parts do not count, each part trimmed
    ['Brugge', []],
    ['Brugge, , ', []],
    ['', []],
  ])('%j shows %j', (value, chips) => {
    expect(placeChips(value)).toEqual(chips);
  });
});
