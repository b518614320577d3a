// The rectangles of the photo editor: where they are, how they are made,
// dragged, stepped through and saved. Boxes live in preview pixels (photo
// pixels times `scale`); every rectangle that goes to or comes from the core
// is in photo pixels.
import type { CropPreview, FaceCandidate, FamilyPhotoInfo, PersonRow, Rect, TagIn, Xref } from '../../lib/types';

export const PORTRAIT_KINDS: readonly { id: string; label: string }[] = [
  { id: 'PORTRAIT', label: 'Portret' },
  { id: 'MEMORIAL_CARD', label: 'Doodsprentje' },
  { id: 'GRAVESTONE', label: 'Grafsteen' },
  { id: 'HISTORICAL_DOCUMENT', label: 'Historisch document' },
];

/** A drawn box narrower or lower than this many preview pixels is dropped. */
export const MIN_DRAWN = 8;
/** Resizing never makes a box smaller than this many preview pixels. */
export const MIN_RESIZED = 10;

export interface TagBox extends Rect {
  id: number;
  person: PersonRow | null;
  /** One of PORTRAIT_KINDS. */
  kind: string;
  removeBg: boolean;
  /** Made since the photo was opened (drawn, whole photo or found face), not read from a saved photo. */
  portrait: boolean;
  /** The last crop preview; every change of the rectangle clears it. */
  preview: CropPreview | null;
  /** The file of the portrait saved from this box, while the tree holds its record. */
  portraitSaved: string | null;
  /**
   * The record of that portrait and the person it went to; kept while undo
   * takes the record out of the tree, so that redo brings the mark back.
   */
  portraitRecord: { obje: Xref; owner: Xref } | null;
  busy: boolean;
  candidates: FaceCandidate[];
  confirmed: boolean;
  /** Life phase of a saved portrait: empty or one of the photo phases. */
  phase: string;
}

export interface Point {
  x: number;
  y: number;
}

/** Preview pixels to photo pixels, each value rounded to the nearest whole number (halves up). */
export function toPhotoRect(box: Rect, scale: number): Rect {
  const px = (v: number) => Math.round(v / scale);
  return { x: px(box.x), y: px(box.y), w: px(box.w), h: px(box.h) };
}

export function toPreviewRect(rect: Rect, scale: number): Rect {
  return { x: rect.x * scale, y: rect.y * scale, w: rect.w * scale, h: rect.h * scale };
}

/** Screen pixels per preview pixel; 1 while no photo is shown. */
export function displayFactor(displayWidth: number, photo: { width: number; scale: number } | null): number {
  if (!photo || photo.width * photo.scale <= 0) return 1;
  return displayWidth / (photo.width * photo.scale);
}

/** A pointer position in preview pixels, from the image's on-screen rectangle. */
export function pointerToPreview(client: Point, image: { left: number; top: number }, factor: number): Point {
  return { x: (client.x - image.left) / factor, y: (client.y - image.top) / factor };
}

function box(id: number, rect: Rect): TagBox {
  return {
    id,
    x: rect.x,
    y: rect.y,
    w: rect.w,
    h: rect.h,
    person: null,
    kind: 'PORTRAIT',
    removeBg: false,
    portrait: true,
    preview: null,
    portraitSaved: null,
    portraitRecord: null,
    busy: false,
    candidates: [],
    confirmed: false,
    phase: '',
  };
}

/**
 * A box the user draws or makes of the whole photo. It takes the person the
 * photo was opened for while no other box has a person yet.
 */
export function userBox(
  id: number,
  rect: Rect,
  whole: boolean,
  others: readonly TagBox[],
  photoFor: PersonRow | null,
  bgModel: boolean,
): TagBox {
  const made = box(id, rect);
  made.removeBg = whole ? false : bgModel;
  if (photoFor && !others.some((b) => b.person)) {
    made.person = photoFor;
    made.confirmed = true;
  }
  return made;
}

/** A box for a face the recogniser found: no person yet, its name proposals. */
export function faceBox(id: number, rect: Rect, candidates: FaceCandidate[], scale: number, bgModel: boolean): TagBox {
  const made = box(id, toPreviewRect(rect, scale));
  made.removeBg = bgModel;
  made.candidates = candidates;
  return made;
}

/** The boxes of a saved family photo, one per tag, with ids from `firstId` on. */
export function savedBoxes(photo: FamilyPhotoInfo, scale: number, firstId: number, bgModel: boolean): TagBox[] {
  return photo.tags.map((tag, i) => {
    const made = box(firstId + i, toPreviewRect(tag.rect, scale));
    made.person = tag.person;
    made.removeBg = bgModel;
    made.portrait = false;
    made.confirmed = true;
    return made;
  });
}

export type DragMode = 'draw' | 'move' | 'resize';

export interface Drag {
  mode: DragMode;
  id: number;
  start: Point;
  /** The box's rectangle when the drag began. */
  origin: Rect;
}

/** The box's rectangle with the pointer at `to`, kept inside the W × H preview. */
export function dragRect(drag: Drag, to: Point, W: number, H: number): Rect {
  const { start, origin } = drag;
  const dx = to.x - start.x;
  const dy = to.y - start.y;
  switch (drag.mode) {
    case 'draw': {
      const x = Math.max(0, Math.min(start.x, to.x));
      const y = Math.max(0, Math.min(start.y, to.y));
      return { x, y, w: Math.min(W, Math.max(start.x, to.x)) - x, h: Math.min(H, Math.max(start.y, to.y)) - y };
    }
    case 'move':
      return {
        x: Math.max(0, Math.min(W - origin.w, origin.x + dx)),
        y: Math.max(0, Math.min(H - origin.h, origin.y + dy)),
        w: origin.w,
        h: origin.h,
      };
    case 'resize':
      return {
        x: origin.x,
        y: origin.y,
        w: Math.max(MIN_RESIZED, Math.min(W - origin.x, origin.w + dx)),
        h: Math.max(MIN_RESIZED, Math.min(H - origin.y, origin.h + dy)),
      };
  }
}

/** Whether a box that was just drawn is too small to keep. */
export function tooSmall(rect: Rect): boolean {
  return rect.w < MIN_DRAWN || rect.h < MIN_DRAWN;
}

/** The linked boxes as save_family_photo takes them, in box order. */
export function linkedTags(boxes: readonly TagBox[], scale: number): TagIn[] {
  return boxes.flatMap((b) => (b.person ? [{ xref: b.person.xref, rect: toPhotoRect(b, scale) }] : []));
}

// A date and tags as one comparable text, the tags as sorted "{xref}:{rect as JSON}" entries.
function taggingKey(date: string, tags: readonly TagIn[]): string {
  const entries = tags
    .map(({ xref, rect }) => `${xref}:${JSON.stringify({ x: rect.x, y: rect.y, w: rect.w, h: rect.h })}`)
    .sort()
    .join('|');
  return JSON.stringify([date, entries]);
}

const recordKey = (photo: FamilyPhotoInfo) =>
  taggingKey(photo.date, photo.tags.map((t) => ({ xref: t.person.xref, rect: t.rect })));

/**
 * Whether the family photo has something to save: a linked box, and for a
 * saved photo another date or other tags than it was saved with.
 */
export function canSave(
  boxes: readonly TagBox[],
  saved: FamilyPhotoInfo | null,
  date: string,
  scale: number,
): boolean {
  const tags = linkedTags(boxes, scale);
  if (tags.length === 0) return false;
  return !saved || taggingKey(date, tags) !== recordKey(saved);
}

/**
 * What the editor makes of its family photo after the tree changed under it
 * (undo, redo): `record` is the photo as the tree now holds it, null when the
 * tree no longer has it, and `saved` the record the editor last took. The
 * boxes stay while the tree holds the date and tags the editor started from
 * (the change was elsewhere, and the user's unsaved work is kept) or the ones
 * it shows; otherwise they are read again from the record.
 */
export function followRecord(
  record: FamilyPhotoInfo | null,
  saved: FamilyPhotoInfo | null,
  boxes: readonly TagBox[],
  date: string,
  scale: number,
): 'gone' | 'kept' | 'reread' {
  if (!record) return 'gone';
  const now = recordKey(record);
  if (saved && now === recordKey(saved)) return 'kept';
  return now === taggingKey(date, linkedTags(boxes, scale)) ? 'kept' : 'reread';
}

/** The box Tab (or Shift+Tab) moves the selection to, round the list. */
export function tabTarget(boxes: readonly TagBox[], selected: number | null, backwards: boolean): number | null {
  if (boxes.length === 0) return null;
  const at = boxes.findIndex((b) => b.id === selected);
  if (at < 0) return boxes[backwards ? boxes.length - 1 : 0].id;
  const step = backwards ? boxes.length - 1 : 1;
  return boxes[(at + step) % boxes.length].id;
}

/**
 * The box that wants attention next, leaving out `skip`: the first
 * unconfirmed one with name proposals, else the first unconfirmed one.
 */
export function nextToReview(boxes: readonly TagBox[], skip: number | null = null): number | null {
  const open = boxes.filter((b) => b.id !== skip && !b.confirmed);
  return (open.find((b) => b.candidates.length > 0) ?? open[0])?.id ?? null;
}

/** The persons linked to the other boxes: one person is on a photo once. */
export function linkedElsewhere(boxes: readonly TagBox[], id: number | null): Set<Xref> {
  return new Set(boxes.flatMap((b) => (b.person && b.id !== id ? [b.person.xref] : [])));
}

/** The xrefs of the linked boxes in box order: what family_hints takes. */
export function linkedXrefs(boxes: readonly TagBox[]): Xref[] {
  return boxes.flatMap((b) => (b.person ? [b.person.xref] : []));
}
