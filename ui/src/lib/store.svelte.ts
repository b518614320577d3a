// The state the shell and the views share, and `run`, the one way to send a
// command that changes the tree so that every view sees the same refreshed
// status, person list and change counter afterwards.
import { api, type Api } from './api';
import { translate, type TextValues } from './i18n.svelte';
import { TABS, type TabId } from './tabs';
import type { IssueRow, PersonRow, Status, Xref } from './types';

export interface Progress {
  label: string;
  done: number;
  total: number;
}

export const NOTICE_MS = 4000;

const MIGRATED_NOTICE =
  '{n} oude tagwaarden omgezet naar het Engels (PORTRET → PORTRAIT, …); sla op om dat te bewaren.';

/** The text of a failure: a text as it is, else its message, else its printed form. */
export function errorText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  if (error && typeof error === 'object' && typeof (error as { message?: unknown }).message === 'string') {
    return (error as { message: string }).message;
  }
  return String(error);
}

export class UiStore {
  status = $state.raw<Status | null>(null);
  persons = $state.raw<PersonRow[]>([]);
  query = $state('');
  selected = $state<Xref | null>(null);
  tab = $state<TabId>(TABS[0].id);
  version = $state(0);
  error = $state('');
  info = $state('');
  issues = $state.raw<IssueRow[] | null>(null);
  issuesVersion = $state(-1);
  progress = $state.raw<Progress | null>(null);
  migratedShown = $state('');
  infoTimer: ReturnType<typeof setTimeout> | undefined;

  constructor(private commands: Pick<Api, 'status' | 'listPersons'> = api) {}

  get loaded(): boolean {
    return this.status !== null;
  }

  async refreshStatus(): Promise<void> {
    let status: Status;
    try {
      status = await this.commands.status();
    } catch {
      // As a rule "geen bestand geopend": the start page shows, no banner.
      this.status = null;
      return;
    }
    this.status = status;
    if (status.path !== null && status.path !== this.migratedShown) {
      if (status.migrated > 0) {
        this.migratedShown = status.path;
        this.notify(MIGRATED_NOTICE, { n: status.migrated });
      } else {
        // Another tree is open now: coming back to the first one tells again.
        this.migratedShown = '';
      }
    }
  }

  /** A failure reaches the caller. */
  async refreshPersons(): Promise<void> {
    if (!this.loaded) return;
    this.persons = await this.commands.listPersons(this.query);
  }

  async changed(): Promise<void> {
    await this.refreshStatus();
    await this.refreshPersons();
    this.version += 1;
  }

  select(xref: Xref | null, tab?: TabId): void {
    this.selected = xref;
    if (tab !== undefined) this.tab = tab;
  }

  notify(text: string, values?: TextValues): void {
    this.info = translate(text, values);
    clearTimeout(this.infoTimer);
    this.infoTimer = setTimeout(() => {
      this.info = '';
      this.infoTimer = undefined;
    }, NOTICE_MS);
  }

  fail(error: unknown): void {
    this.error = translate(errorText(error));
  }

  /**
   * Runs a command (or several) that changes the tree, then refreshes.
   * Gives back the action's result, or undefined when the action or the
   * refresh failed (the error banner then shows why).
   */
  async run<T>(action: () => Promise<T>, okText?: string): Promise<T | undefined> {
    this.error = '';
    try {
      const result = await action();
      await this.changed();
      if (okText) this.notify(okText);
      return result;
    } catch (error) {
      this.fail(error);
      return undefined;
    }
  }
}

export const ui = new UiStore();
