import { describe, expect, it } from 'vitest';
import { allShownSelected, countFor, isRepairable, issueKey, matchesFilter, repairPlan, selectShown, selectedRepairable, type IssueRow } from './checks';

const issue = (code: string, severity: string, xref = '@X@', refs?: string[]): IssueRow => ({ code, severity, xref, name: '', message: 'm', refs });
const unused = issue('unused', 'info', '@N1@');
const dup = issue('dup_family', 'waarschuwing', '@F1@', ['@F1@', '@F2@']);
const dupOdd = issue('dup_family', 'waarschuwing', '@F3@', ['@F3@']);
const photo = issue('abs_path', 'waarschuwing', '@O1@');
const error = issue('', 'fout', '@I1@');
const all = [unused, dup, dupOdd, photo, error];

describe('checks', () => {
  it.each([
    ['', 5],
    ['fout', 1],
    ['waarschuwing', 3],
    ['info', 1],
    ['ongebruikt', 1],
    ['fotos', 1],
    ['dubbel', 2],
  ])('filter %j counts %i', (filter, n) => {
    expect(countFor(all, filter)).toBe(n);
  });

  it('repairs only unused records and duplicate pairs', () => {
    expect(all.filter(isRepairable)).toEqual([unused, dup]);
  });

  it('selects under one filter, then another, and plans both kinds in one repair', () => {
    let selection = selectShown(all.filter((i) => matchesFilter(i, 'ongebruikt')), {}, true);
    const dupShown = all.filter((i) => matchesFilter(i, 'dubbel'));
    expect(allShownSelected(dupShown, selection)).toBe(false);
    selection = selectShown(dupShown, selection, true);
    expect(allShownSelected(dupShown, selection)).toBe(true);
    expect(repairPlan(selectedRepairable(all, selection))).toEqual({ xrefs: ['@N1@'], pairs: [['@F1@', '@F2@']] });
    // Unticking the duplicates leaves the unused record selected.
    selection = selectShown(dupShown, selection, false);
    expect(selectedRepairable(all, selection)).toEqual([unused]);
  });

  it('keys a finding by code, xref and refs', () => {
    expect(issueKey(dup)).toBe('dup_family|@F1@|@F1@,@F2@');
  });
});
