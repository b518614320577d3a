import { describe, expect, it } from 'vitest';
import type { IssueRow } from '../lib/types';
import { allShownSelected, countFor, isRepairable, issueKey, matchesFilter, repairPlan, repairSelection, selectShown, selectedRepairable } from './checks';

const issue = (code: string, severity: string, xref = '@X@', refs: string[] = []): IssueRow => ({ code, severity, xref, name: '', message: 'm', refs });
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

  // Each command answers its count, or fails when its count is an Error.
  function fakeCore(removeAnswer: number | Error, mergeAnswer: number | Error) {
    const calls: string[] = [];
    const answer = (name: string, a: number | Error) => {
      calls.push(name);
      return a instanceof Error ? Promise.reject(a) : Promise.resolve([a] as [number]);
    };
    return {
      calls,
      removeUnused: () => answer('remove_unused', removeAnswer),
      mergeDuplicateFamilies: () => answer('merge_duplicate_families', mergeAnswer),
      changed: async () => void calls.push('changed'),
    };
  }
  const both = { xrefs: ['@N1@'], pairs: [['@F1@', '@F2@']] as [string, string][] };
  const failed = new Error('Deze gezinnen konden niet samengevoegd worden.');

  it.each([
    ['both kinds', both, 1, 1, ['remove_unused', 'merge_duplicate_families', 'changed'], { removed: 1, merged: 1 }],
    ['families only', { xrefs: [], pairs: both.pairs }, 0, 1, ['merge_duplicate_families', 'changed'], { removed: 0, merged: 1 }],
    ['nothing applied any more', both, 0, 0, ['remove_unused', 'merge_duplicate_families', 'changed'], { removed: 0, merged: 0 }],
  ])('repairs %s in order and refreshes once', async (_, plan, removed, merged, calls, result) => {
    const core = fakeCore(removed, merged);
    expect(await repairSelection(plan, core)).toEqual(result);
    expect(core.calls).toEqual(calls);
  });

  it('refreshes after a removal whose family merges then fail, and still reports the failure', async () => {
    const core = fakeCore(1, failed);
    await expect(repairSelection(both, core)).rejects.toBe(failed);
    expect(core.calls).toEqual(['remove_unused', 'merge_duplicate_families', 'changed']);
  });

  it.each([
    ['the removal fails', failed, 1, ['remove_unused']],
    ['nothing was removed before the merges failed', 0, failed, ['remove_unused', 'merge_duplicate_families']],
  ])('does not refresh when %s', async (_, removed, merged, calls) => {
    const core = fakeCore(removed, merged);
    await expect(repairSelection(both, core)).rejects.toBe(failed);
    expect(core.calls).toEqual(calls);
  });
});
