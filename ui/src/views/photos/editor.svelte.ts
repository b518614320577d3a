// The photo editor's state and actions, shared by the stage (the photo with
// its rectangles) and the side panel. One instance lives as long as the
// photos view; opening a photo resets everything but the box id counter.
import { api } from '../../lib/api';
import { forgetThumbnails, displayName } from '../../lib/helpers';
import { translate as t } from '../../lib/i18n.svelte';
import { ui } from '../../lib/store.svelte';
import type { FamilyPhotoInfo, LoadedPhoto, PersonRow, Rect, Xref, YearEstimate } from '../../lib/types';
import {
  canSave,
  dragRect,
  followRecord,
  linkedElsewhere,
  linkedTags,
  linkedXrefs,
  nextToReview,
  savedBoxes,
  tabTarget,
  toPhotoRect,
  tooSmall,
  userBox,
  type Drag,
  type Point,
  type TagBox,
} from './boxes';
import { bestCandidate, searchFaces, type FaceCommands } from './faceSearch';

export interface Hints {
  est: YearEstimate;
  missing: PersonRow[];
}

export interface EditorServices {
  /** The person row of an xref, reloading the person index when it is not there; null when still unknown. */
  personFor(xref: Xref): Promise<PersonRow | null>;
  /** A family photo was saved: the list of family photos is out of date. */
  saved(): void;
  /** Whether the person, already linked on this photo, is to be linked to another rectangle too. */
  confirmSecondLink(person: PersonRow): Promise<boolean>;
}

const sameRect = (a: Rect, b: Rect) => a.x === b.x && a.y === b.y && a.w === b.w && a.h === b.h;

export class PhotoEditor {
  photo = $state.raw<LoadedPhoto | null>(null);
  savedPhoto = $state.raw<FamilyPhotoInfo | null>(null);
  date = $state('');
  boxes = $state<TagBox[]>([]);
  selectedId = $state<number | null>(null);
  hints = $state.raw<Hints | null>(null);
  photoFor = $state.raw<PersonRow | null>(null);
  saving = $state(false);
  cutPortraits = $state(true);
  faceStatus = $state('');
  pickerOpen = $state(false);
  /** The preview as shown on screen, in screen pixels. */
  displaySize = $state({ w: 1, h: 1 });
  bgModel = $state(false);
  private nextId = 1;
  /**
   * The family photo being edited. It outlives savedPhoto while undo has
   * taken the record out of the tree, so that redo brings it back.
   */
  private recordXref: Xref | null = null;
  private opening = 0;
  /** Counts the follows of the tree, so that the answers of an older one are dropped. */
  private followed = 0;
  private hintsAsked = 0;
  private drag: Drag | null = null;

  constructor(private services: EditorServices) {}

  get selected(): TagBox | null {
    return this.boxes.find((b) => b.id === this.selectedId) ?? null;
  }

  /** The preview's width and height in preview pixels. */
  get previewSize(): { W: number; H: number } {
    const p = this.photo;
    return p ? { W: p.width * p.scale, H: p.height * p.scale } : { W: 0, H: 0 };
  }

  get canSave(): boolean {
    return !!this.photo && canSave(this.boxes, this.savedPhoto, this.date, this.photo.scale);
  }

  private box(id: number): TagBox | undefined {
    return this.boxes.find((b) => b.id === id);
  }

  private takeId(): number {
    return this.nextId++;
  }

  private photoRect(b: Rect): Rect {
    return toPhotoRect(b, this.photo?.scale ?? 1);
  }

  /**
   * Opens a photo file in the editor, for `photoFor` when the person editor
   * sent it. A failure is shown and keeps what was open; of two opens the
   * later one wins.
   */
  async open(path: string, photoFor: PersonRow | null = null): Promise<boolean> {
    const mine = ++this.opening;
    let photo: LoadedPhoto;
    try {
      photo = await api.loadPhoto(path);
    } catch (error) {
      if (mine === this.opening) ui.fail(error);
      return false;
    }
    if (mine !== this.opening) return false;
    this.reset(photo, photoFor);
    // An earlier failure no longer applies to what is shown now.
    ui.error = '';
    return true;
  }

  /** Opens a saved family photo with a box per tagged person. */
  async openSaved(info: FamilyPhotoInfo): Promise<void> {
    if (!info.exists) {
      ui.fail(t('Bestand ontbreekt: {pad}', { pad: info.file }));
      return;
    }
    if (await this.open(info.path)) this.showRecord(info);
  }

  // The saved family photo as the record has it: its date, a box per tag, its hints.
  private showRecord(info: FamilyPhotoInfo): void {
    const scale = this.photo?.scale ?? 1;
    this.recordXref = info.xref;
    this.savedPhoto = info;
    this.date = info.date;
    this.boxes = savedBoxes(info, scale, this.nextId, this.bgModel);
    this.nextId += this.boxes.length;
    this.selectedId = null;
    this.pickerOpen = false;
    this.drag = null;
    this.hints = { est: info.estimate, missing: info.missing };
  }

  /**
   * The tree changed under the editor (undo and redo above all): the family
   * photo it edits is shown as the tree now holds it, out of `photos`, the
   * tree's family photos, and the marks of saved portraits follow their
   * records. When the record is gone the photo stays as one not yet saved,
   * so that a save makes it anew instead of naming a record that is no more.
   */
  async follow(photos: readonly FamilyPhotoInfo[]): Promise<void> {
    const photo = this.photo;
    if (!photo) return;
    const mine = ++this.followed;
    const xref = this.recordXref;
    if (xref) {
      const record = photos.find((p) => p.xref === xref) ?? null;
      switch (followRecord(record, this.savedPhoto, this.boxes, this.date, photo.scale)) {
        case 'gone':
          if (this.savedPhoto) {
            this.savedPhoto = null;
            // Saving it anew cuts the portraits as the first save did.
            for (const b of this.boxes) b.portrait = true;
          }
          break;
        case 'kept':
          this.savedPhoto = record;
          break;
        case 'reread':
          this.showRecord(record as FamilyPhotoInfo);
      }
    }
    await this.followPortraits(mine, photo);
  }

  private async followPortraits(mine: number, photo: LoadedPhoto): Promise<void> {
    const asked = this.boxes.flatMap((b) => (b.portraitRecord ? [{ id: b.id, ...b.portraitRecord }] : []));
    if (asked.length === 0) return;
    const owners = [...new Set(asked.map((a) => a.owner))];
    const media = new Map(
      await Promise.all(
        owners.map(async (owner) => [owner, (await api.getPerson(owner).catch(() => null))?.media] as const),
      ),
    );
    if (mine !== this.followed || this.photo !== photo) return;
    for (const { id, obje, owner } of asked) {
      const b = this.box(id);
      const items = media.get(owner);
      // A box whose portrait was saved again since was asked about another record.
      if (!b || !items || b.portraitRecord?.obje !== obje) continue;
      b.portraitSaved = items.find((m) => m.xref === obje)?.file ?? null;
    }
  }

  private reset(photo: LoadedPhoto | null, photoFor: PersonRow | null): void {
    this.photo = photo;
    this.recordXref = null;
    this.savedPhoto = null;
    this.date = '';
    this.boxes = [];
    this.selectedId = null;
    this.hints = null;
    this.photoFor = photoFor;
    this.pickerOpen = false;
    this.drag = null;
  }

  /** Back to the overview; a photo still loading no longer opens. */
  close(): void {
    this.opening += 1;
    this.reset(null, null);
  }

  // ---- boxes

  select(id: number | null, withPreview = false): void {
    this.selectedId = id;
    const b = id === null ? undefined : this.box(id);
    if (withPreview && b && !b.preview && !b.busy) void this.preview(b.id);
  }

  /** The whole photo as one box, for a photo that already is a portrait, memorial card or gravestone. */
  addWholePhoto(): void {
    const { W, H } = this.previewSize;
    const made = userBox(this.takeId(), { x: 0, y: 0, w: W, h: H }, true, this.boxes, this.photoFor, this.bgModel);
    this.boxes.push(made);
    this.selectedId = made.id;
    if (made.person) void this.refreshHints();
  }

  remove(id: number): void {
    this.boxes = this.boxes.filter((b) => b.id !== id);
    if (this.selectedId === id) this.selectedId = null;
    void this.refreshHints();
  }

  /** A crop preview of the box; an answer for a rectangle that has moved since is dropped. */
  async preview(id: number): Promise<void> {
    const b = this.box(id);
    const photo = this.photo;
    if (!b || !photo) return;
    const asked = this.photoRect(b);
    b.busy = true;
    try {
      const answer = await api.cropPreview(photo.path, asked, b.removeBg && this.bgModel);
      const now = this.box(id);
      if (now && sameRect(this.photoRect(now), asked)) now.preview = answer;
    } catch (error) {
      ui.fail(error);
    } finally {
      const now = this.box(id);
      if (now) now.busy = false;
    }
  }

  /**
   * Links the person to the box (none when the xref is unknown even after
   * reloading), then asks the hints again. A person already linked to another
   * box of the photo is linked once more only when the user says so.
   */
  async link(id: number, xref: Xref): Promise<void> {
    const row = await this.services.personFor(xref);
    const b = this.box(id);
    if (!b) return;
    if (row && linkedElsewhere(this.boxes, id).has(row.xref) && !(await this.services.confirmSecondLink(row))) return;
    b.person = row;
    b.confirmed = row !== null;
    await this.refreshHints();
  }

  async refreshHints(): Promise<void> {
    const mine = ++this.hintsAsked;
    const xrefs = linkedXrefs(this.boxes);
    if (xrefs.length === 0) {
      this.hints = null;
      return;
    }
    try {
      const [est, missing] = await api.familyHints(xrefs);
      if (mine === this.hintsAsked) this.hints = { est, missing };
    } catch {
      // The hints are a help only: the old ones stay.
    }
  }

  /** Enter: takes the best proposal or confirms the link, and goes on to the next box to review. */
  async confirm(): Promise<void> {
    const b = this.selected;
    if (!b) return;
    const best = b.person ? null : bestCandidate(b, this.hints?.missing ?? [], linkedElsewhere(this.boxes, b.id));
    if (best) await this.link(b.id, best.xref);
    else b.confirmed = b.person !== null;
    this.select(nextToReview(this.boxes, b.id), true);
  }

  step(backwards: boolean): void {
    this.select(tabTarget(this.boxes, this.selectedId, backwards), true);
  }

  // ---- pointer

  /** Starts drawing a new box at the point. */
  startDraw(at: Point): void {
    if (!this.photo) return;
    const made = userBox(this.takeId(), { x: at.x, y: at.y, w: 0, h: 0 }, false, this.boxes, this.photoFor, this.bgModel);
    this.boxes.push(made);
    this.selectedId = made.id;
    this.drag = { mode: 'draw', id: made.id, start: at, origin: { x: at.x, y: at.y, w: 0, h: 0 } };
  }

  /** Starts moving a box, or resizing it from its handle. */
  startDrag(id: number, mode: 'move' | 'resize', at: Point): void {
    const b = this.box(id);
    if (!this.photo || !b) return;
    this.selectedId = id;
    this.drag = { mode, id, start: at, origin: { x: b.x, y: b.y, w: b.w, h: b.h } };
  }

  dragTo(at: Point): void {
    const drag = this.drag;
    const b = drag && this.box(drag.id);
    if (!drag || !b) return;
    const { W, H } = this.previewSize;
    Object.assign(b, dragRect(drag, at, W, H));
    b.preview = null;
  }

  endDrag(): void {
    const drag = this.drag;
    this.drag = null;
    const b = drag && this.box(drag.id);
    if (!drag || !b) return;
    if (drag.mode === 'draw' && tooSmall(b)) {
      this.boxes = this.boxes.filter((x) => x.id !== b.id);
      this.selectedId = null;
      return;
    }
    if (drag.mode === 'draw' && b.person) void this.refreshHints();
    void this.preview(b.id);
  }

  // ---- faces

  async findFaces(commands: FaceCommands): Promise<void> {
    const photo = this.photo;
    if (!photo) return;
    try {
      const found = await searchFaces(
        commands,
        photo,
        this.boxes,
        this.nextId,
        this.bgModel,
        (text) => (this.faceStatus = text),
        t,
      );
      if (this.photo !== photo) return;
      this.boxes = found.boxes;
      this.nextId = found.nextId;
      ui.notify('{n} gezichten gevonden, {a} nieuw; {s} met een naamvoorstel. Bevestig met Enter.', {
        n: found.found,
        a: found.added,
        s: found.proposed,
      });
      this.select(nextToReview(this.boxes), true);
    } catch (error) {
      ui.fail(error);
    } finally {
      this.faceStatus = '';
    }
  }

  // ---- saving

  async saveFamilyPhoto(): Promise<void> {
    const photo = this.photo;
    if (!photo) return;
    const tags = linkedTags(this.boxes, photo.scale);
    if (tags.length === 0) {
      ui.fail('Koppel eerst minstens één persoon aan een rechthoek.');
      return;
    }
    const existing = this.savedPhoto?.xref ?? null;
    const date = this.date;
    // The portraits go with the photo in the same step, so one undo takes the
    // whole save back.
    const cuts = this.cutPortraits ? this.boxes.filter((x) => x.person && x.portrait && !x.portraitSaved) : [];
    const portraits = cuts.map((b) => ({
      xref: (b.person as PersonRow).xref,
      rect: this.photoRect(b),
      kind: b.kind,
      removeBg: b.removeBg && this.bgModel,
    }));
    this.saving = true;
    try {
      const result = await ui.run(
        () => api.saveFamilyPhoto(photo.path, existing, tags, date, portraits),
        'Familiefoto bewaard',
      );
      if (result === undefined || this.photo !== photo) return;
      this.recordXref = result.xref;
      const { portraits: saved, ...info } = result;
      this.savedPhoto = info;
      this.date = result.date;
      this.hints = { est: result.estimate, missing: result.missing };
      cuts.forEach((b, i) => {
        const person = b.person as PersonRow;
        const done = saved[i];
        if (!done) return;
        b.portraitSaved = done.file;
        b.portraitRecord = { obje: done.obje, owner: person.xref };
        if (person.photo) forgetThumbnails(person.photo);
      });
      if (result.path !== photo.path && this.photo === photo) this.photo = { ...photo, path: result.path };
      this.services.saved();
    } finally {
      this.saving = false;
    }
  }

  async savePortrait(id: number): Promise<void> {
    const photo = this.photo;
    const b = this.box(id);
    const person = b?.person;
    if (!photo || !b || !person) return;
    const rect = this.photoRect(b);
    const { kind, phase } = b;
    const removeBg = b.removeBg && this.bgModel;
    const from = this.savedPhoto?.xref ?? null;
    b.busy = true;
    try {
      // The life phase goes into the portrait's record in the same step.
      const lifePhase = kind === 'PORTRAIT' && phase ? phase : null;
      const done = await ui.run(
        () => api.savePortrait(person.xref, photo.path, rect, kind, removeBg, from, lifePhase),
        t('Portret bewaard voor {naam}', { naam: displayName(person) }),
      );
      if (done === undefined) return;
      const now = this.box(id);
      if (now) {
        now.portraitSaved = done.file;
        now.portraitRecord = { obje: done.obje, owner: person.xref };
      }
      if (person.photo) forgetThumbnails(person.photo);
    } finally {
      const now = this.box(id);
      if (now) now.busy = false;
    }
  }
}
