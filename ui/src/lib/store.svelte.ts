// The state the shell and the views share, and `run`, the one way to send a
// command that changes the tree so that every view sees the same refreshed
// status, person list and change counter afterwards. Work the user waits for
// goes through `working`, so that the shell can show that it is going on.
import { api, type Api } from './api';
import { translate, type TextValues } from './i18n.svelte';
import { TABS, type TabId } from './tabs';
import { placeInList } from './personOrder';
import type { IssueRow, PersonRow, Status, Xref } from './types';

export interface Progress {
  label: string;
  done: number;
  total: number;
}

export const NOTICE_MS = 4000;

/**
 * The rows asked for first when the list is not on screen yet: more than a
 * tall window shows. The whole list of a large tree takes seconds to arrive.
 */
export const FIRST_ROWS = 100;

/**
 * What a command changed besides the status: the whole tree (the default),
 * one person's row, or nothing in the person list (a save).
 */
export type Refresh = 'all' | 'status' | { person: Xref };

/**
 * A form whose typing is not yet in the tree (the person editor's). While one
 * is open, saving applies it first, and picking another person asks.
 */
export interface OpenForm {
  /** True when the form differs from the record it was filled from. */
  changed(): boolean;
  /** Sends the form; false when that failed and the form stays open. */
  apply(): Promise<boolean>;
  /** Drops the typing and closes the form. */
  discard(): void;
}

export type FormChoice = 'keep' | 'apply' | 'discard';

interface PersonPick {
  xref: Xref | null;
  tab?: TabId;
  /** Hands the tab what it is to open, once the pick goes ahead. */
  handOver?: () => void;
}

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
  /**
   * True once `persons` holds the whole answer for the open tree, not rows of
   * an earlier one nor only the first screenful.
   */
  personsListed = $state(false);
  /** True while the newest call for the person list is unanswered. */
  listing = $state(false);
  query = $state('');
  /** The query the person list answers, which lags behind the typing. */
  listedQuery = $state('');
  selected = $state<Xref | null>(null);
  tab = $state<TabId>(TABS[0].id);
  version = $state(0);
  /** How many of the version's steps were a change of language, not of the tree. */
  languageSteps = $state(0);
  error = $state('');
  info = $state('');
  issues = $state.raw<IssueRow[] | null>(null);
  /** What the issues were found for: the tree's revision and the language (`checksKey`). */
  issuesKey = $state('');
  progress = $state.raw<Progress | null>(null);
  /** A family photo the photos view is to open. */
  familyPhotoToOpen = $state<Xref | null>(null);
  /** A photo the photos view is to open for cutting a portrait of the person. */
  photoToOpen = $state.raw<{ path: string; person: Xref } | null>(null);
  migratedShown = $state('');
  /** Counts the trees opened or made new: a view keyed on it starts afresh. */
  treeCount = $state(0);
  private treeReplaced = false;
  /** How many pieces of work that the user waits for are running. */
  private running = $state(0);
  /** Counts the person list's calls, so that an older answer is known as such. */
  private personsCall = 0;
  /** Whether the gazetteer was asked to load, which the first map or place field would wait for. */
  private gazetteerAsked = false;
  openForm: OpenForm | null = null;
  /** A person or tab picked while a changed form was open, waiting for the user's choice. */
  pendingPick = $state.raw<PersonPick | null>(null);
  infoTimer: ReturnType<typeof setTimeout> | undefined;

  /** The selected person whom a change of the tree took away, shown again should they come back. */
  private vanished: Xref | null = null;

  constructor(
    private commands: Pick<Api, 'status' | 'listPersons' | 'getPersonRow' | 'geoDataAvailable'> = api,
  ) {}

  get loaded(): boolean {
    return this.status !== null;
  }

  get busy(): boolean {
    return this.running > 0;
  }

  /**
   * What the checks on screen must have been found for: a change of the tree
   * gives it a new revision, and a change of language words them anew.
   */
  get checksKey(): string {
    return `${this.status?.revision ?? ''}/${this.languageSteps}`;
  }

  /** Runs work the user waits for, counted in `busy` until it ends, however it ends. */
  async working<T>(work: () => Promise<T>): Promise<T> {
    this.running += 1;
    try {
      return await work();
    } finally {
      this.running -= 1;
    }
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

  /**
   * Lists the persons for the current query. Answers may come back out of
   * order: only the answer to the newest call shows, and only its failure
   * reaches the caller. While the list is not on screen yet (a tree just
   * loaded or opened) its first screenful is asked for and shown first;
   * `shown` hears when rows of this call are first on screen.
   */
  async refreshPersons(shown?: () => void): Promise<void> {
    if (!this.loaded) return;
    const call = ++this.personsCall;
    const query = this.query;
    this.listing = true;
    let persons: PersonRow[];
    try {
      persons = this.personsListed ? [] : await this.commands.listPersons(query, FIRST_ROWS);
      if (call !== this.personsCall) return;
      if (this.personsListed || persons.length === FIRST_ROWS) {
        if (persons.length > 0) {
          this.persons = persons;
          this.listedQuery = query;
          shown?.();
        }
        persons = await this.commands.listPersons(query);
      }
    } catch (error) {
      if (call !== this.personsCall) return;
      this.listing = false;
      throw error;
    }
    if (call !== this.personsCall) return;
    this.listing = false;
    this.persons = persons;
    this.personsListed = true;
    this.listedQuery = query;
    shown?.();
    this.askForGazetteer();
  }

  /**
   * The gazetteer takes a while to load, once per process: it loads in the
   * background as soon as a tree is listed, so that the map and the place
   * fields need not wait for it.
   */
  private askForGazetteer(): void {
    if (this.gazetteerAsked) return;
    this.gazetteerAsked = true;
    this.commands.geoDataAvailable().catch(() => {});
  }

  /**
   * One person's row read again after an edit of that person alone, put
   * where the list's order puts it now; the whole list is read again when it
   * is a search's (whose hits the edit may change) or not on screen yet.
   */
  private async refreshPerson(xref: Xref): Promise<void> {
    const at = this.persons.findIndex((p) => p.xref === xref);
    if (!this.personsListed || this.listing || this.listedQuery !== '' || this.query !== '' || at < 0) {
      await this.refreshPersons();
      return;
    }
    const call = this.personsCall;
    const row = await this.commands.getPersonRow(xref);
    if (call !== this.personsCall) return;
    this.persons = placeInList(this.persons, at, row);
  }

  /**
   * The views read the core's texts again, in the language chosen now; the
   * tree itself is as it was.
   */
  async languageChanged(): Promise<void> {
    await this.changed(true);
  }

  /** The version of the tree itself: the version without the changes of language. */
  get treeVersion(): number {
    return this.version - this.languageSteps;
  }

  async changed(languageOnly = false, refresh: Refresh = 'all'): Promise<void> {
    try {
      await this.refreshStatus();
      if (refresh === 'all') await this.refreshPersons();
      else if (refresh !== 'status') await this.refreshPerson(refresh.person);
      if (!languageOnly && refresh === 'all') await this.followSelection();
      this.version += 1;
      if (languageOnly) this.languageSteps += 1;
    } finally {
      // A new tree counts together with the new version, so that a view
      // starting afresh for it loads once; after a failed refresh it still
      // counts, as the previous tree is gone all the same.
      if (this.treeReplaced) {
        this.treeReplaced = false;
        this.treeCount += 1;
      }
    }
  }

  /**
   * Every view shows the selected person: after a change of the tree that
   * person may be gone (deleted, or their making undone), or back (the
   * deletion undone). Decided before the views hear of the change, so none
   * asks for a person who is not there, and one who comes back shows again
   * unless another was picked meanwhile.
   */
  private async followSelection(): Promise<void> {
    const xref = this.selected ?? this.vanished;
    if (xref === null || !this.loaded) return;
    const there = await this.commands.getPersonRow(xref).then(
      () => true,
      () => false,
    );
    if (there && this.selected === null && this.vanished === xref) {
      this.selected = xref;
      this.vanished = null;
    } else if (!there && this.selected === xref) {
      this.selected = null;
      this.vanished = xref;
    }
  }

  /**
   * Another tree is open now: nothing of the previous one may stay on screen.
   * The views start afresh at the next `changed()`, which `run` calls.
   */
  treeOpened(status: Status): void {
    this.status = status;
    this.persons = [];
    this.personsListed = false;
    this.selected = null;
    this.vanished = null;
    this.issues = null;
    this.openForm = null;
    this.pendingPick = null;
    this.treeReplaced = true;
  }

  /**
   * Shows a person, and a tab when one is given. Either would close a changed
   * form, so with one open the user is asked first.
   */
  select(xref: Xref | null, tab?: TabId): void {
    this.pick({ xref, tab });
  }

  /** Another tab, for the same person. */
  showTab(tab: TabId): void {
    this.select(this.selected, tab);
  }

  private pick(pick: PersonPick): void {
    const leaves = pick.xref !== this.selected || (pick.tab !== undefined && pick.tab !== this.tab);
    if (leaves && this.openForm?.changed()) {
      this.pendingPick = pick;
      return;
    }
    this.show(pick);
  }

  private show(pick: PersonPick): void {
    if (pick.xref !== this.selected) this.vanished = null;
    this.selected = pick.xref;
    pick.handOver?.();
    if (pick.tab !== undefined) this.tab = pick.tab;
  }

  /** The user's answer to a pick made while the form was changed. */
  async resolvePick(choice: FormChoice): Promise<void> {
    const pick = this.pendingPick;
    this.pendingPick = null;
    if (!pick || choice === 'keep') return;
    if (choice === 'discard') this.openForm?.discard();
    else if (!(await this.applyOpenForm())) return;
    this.show(pick);
  }

  /** Applies an open, changed form; false when that failed, so what would follow must wait. */
  async applyOpenForm(): Promise<boolean> {
    return this.openForm?.changed() ? this.openForm.apply() : true;
  }

  /** Opens a family photo in the photos view; like another tab, asked first over a changed form. */
  openFamilyPhoto(xref: Xref): void {
    this.pick({ xref: this.selected, tab: 'fotos', handOver: () => (this.familyPhotoToOpen = xref) });
  }

  /** Opens a photo in the photos view for cutting the person's portrait; asked first over a changed form. */
  openPhotoFor(path: string, person: Xref): void {
    this.pick({ xref: this.selected, tab: 'fotos', handOver: () => (this.photoToOpen = { path, person }) });
  }

  // The newest word stands alone: a success replaces the banner of an
  // earlier failure, and a failure the notice of an earlier success.
  notify(text: string, values?: TextValues): void {
    this.error = '';
    this.info = translate(text, values);
    clearTimeout(this.infoTimer);
    this.infoTimer = setTimeout(() => {
      this.info = '';
      this.infoTimer = undefined;
    }, NOTICE_MS);
  }

  fail(error: unknown): void {
    clearTimeout(this.infoTimer);
    this.infoTimer = undefined;
    this.info = '';
    this.error = translate(errorText(error));
  }

  /**
   * Runs a command (or several) that changes the tree, then refreshes what
   * it changed (`refresh`); the two together count as work the user waits
   * for. Gives back the action's result, or undefined when the action or the
   * refresh failed (the error banner then shows why).
   */
  async run<T>(action: () => Promise<T>, okText?: string, refresh: Refresh = 'all'): Promise<T | undefined> {
    this.error = '';
    return this.working(async () => {
      try {
        const result = await action();
        await this.changed(false, refresh);
        if (okText) this.notify(okText);
        return result;
      } catch (error) {
        this.fail(error);
        return undefined;
      }
    });
  }
}

export const ui = new UiStore();
