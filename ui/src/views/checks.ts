// Filtering, selection and repair planning of the checks view's findings.
import type { IssueRow } from '../lib/types';

export const SEVERITIES = ['fout', 'waarschuwing', 'info'] as const;
const PHOTO_CODES = new Set(['missing_media', 'abs_path', 'outside_path']);

export function matchesFilter(issue: IssueRow, filter: string): boolean {
  switch (filter) {
    case '':
      return true;
    case 'ongebruikt':
      return issue.code === 'unused';
    case 'fotos':
      return PHOTO_CODES.has(issue.code);
    case 'dubbel':
      return issue.code === 'dup_family';
    default:
      return issue.severity === filter;
  }
}

export function countFor(issues: IssueRow[], filter: string): number {
  return issues.filter((i) => matchesFilter(i, filter)).length;
}

export function isRepairable(issue: IssueRow): boolean {
  return issue.code === 'unused' || (issue.code === 'dup_family' && issue.refs.length === 2);
}

export function issueKey(issue: IssueRow): string {
  return `${issue.code}|${issue.xref}|${issue.refs.join(',')}`;
}

export type Selection = Record<string, boolean>;

export function selectedRepairable(issues: IssueRow[], selection: Selection): IssueRow[] {
  return issues.filter((i) => isRepairable(i) && selection[issueKey(i)]);
}

// Ticked when every repairable finding shown is selected (and there is one).
export function allShownSelected(shown: IssueRow[], selection: Selection): boolean {
  const repairable = shown.filter(isRepairable);
  return repairable.length > 0 && repairable.every((i) => selection[issueKey(i)]);
}

// Sets every repairable finding shown to `on`; the others keep their state.
export function selectShown(shown: IssueRow[], selection: Selection, on: boolean): Selection {
  const next = { ...selection };
  for (const i of shown) if (isRepairable(i)) next[issueKey(i)] = on;
  return next;
}

export function repairPlan(selected: IssueRow[]): { xrefs: string[]; pairs: [string, string][] } {
  const xrefs = selected.filter((i) => i.code === 'unused').map((i) => i.xref);
  const pairs = selected
    .filter((i) => i.code === 'dup_family' && i.refs.length === 2)
    .map((i) => [i.refs[0], i.refs[1]] as [string, string]);
  return { xrefs, pairs };
}

export interface RepairCommands {
  removeUnused(xrefs: string[]): Promise<[number, ...unknown[]]>;
  mergeDuplicateFamilies(pairs: [string, string][]): Promise<[number, ...unknown[]]>;
  changed(): Promise<void>;
}

// Removes the unused records, then merges the duplicate families, then
// refreshes. The two commands are two undo steps: when the merges fail after
// records were removed, the removal stands, so the page still refreshes (undo
// button, change mark, person list) before the failure goes on to the caller.
export async function repairSelection(
  plan: { xrefs: string[]; pairs: [string, string][] },
  commands: RepairCommands,
): Promise<{ removed: number; merged: number }> {
  let removed = 0;
  let merged = 0;
  if (plan.xrefs.length) removed = (await commands.removeUnused(plan.xrefs))[0];
  try {
    if (plan.pairs.length) merged = (await commands.mergeDuplicateFamilies(plan.pairs))[0];
  } catch (error) {
    if (removed) await commands.changed().catch(() => {});
    throw error;
  }
  await commands.changed();
  return { removed, merged };
}
