// Work on a tab (a comparison with its ticks, typed texts) outlives the tab's
// view: the shell shows one view at a time and drops the others, and coming
// back to a tab must not lose what was done on it. The work is given back only
// for the tree it was done on, the one the store's `treeCount` stood for when
// the view was made.

export class KeptWork<T> {
  private kept: { tree: number; version: number; work: T } | null = null;

  /** Keeps the work done on tree `tree` at its version `version` (the store's `treeVersion`). */
  keep(tree: number, version: number, work: T): void {
    this.kept = { tree, version, work };
  }

  /**
   * The work kept for tree `tree`, else null; with a version, only when it
   * was done at that version, so a change of the tree since drops it.
   */
  take(tree: number, version?: number): T | null {
    const kept = this.kept;
    if (!kept || kept.tree !== tree || (version !== undefined && kept.version !== version)) return null;
    return kept.work;
  }
}
