// The face search of the photo editor: which found faces become new boxes,
// in which order a box's name proposals are offered, and the search itself
// over the two face commands.
import type { FaceCandidate, FaceIndexInfo, FoundFace, PersonRow, Rect, Xref } from '../../lib/types';
import { faceBox, toPhotoRect, type TagBox } from './boxes';
import type { Translate } from '../shellText';

/** A face that covers more than this share of a box (or the box of it) is that box's. */
export const OVERLAP_LIMIT = 0.4;
/** What a proposal for a person the family hints name as possibly on the photo gains. */
export const HINT_BONUS = 0.05;

export interface FaceCommands {
  buildFaceIndex(): Promise<FaceIndexInfo>;
  detectFaces(path: string): Promise<FoundFace[]>;
}

/**
 * The face commands among the command wrappers, or null while the core has
 * none: the face search shows only when it can run.
 */
export function faceCommandsOf(wrappers: object): FaceCommands | null {
  const found = wrappers as Partial<FaceCommands>;
  return typeof found.buildFaceIndex === 'function' && typeof found.detectFaces === 'function'
    ? (found as FaceCommands)
    : null;
}

const area = (r: Rect) => r.w * r.h;

/** The area the two rectangles share, over the smaller one's area (0 when either is empty). */
export function overlapShare(a: Rect, b: Rect): number {
  const smaller = Math.min(area(a), area(b));
  if (smaller <= 0) return 0;
  const w = Math.min(a.x + a.w, b.x + b.w) - Math.max(a.x, b.x);
  const h = Math.min(a.y + a.h, b.y + b.h) - Math.max(a.y, b.y);
  return w > 0 && h > 0 ? (w * h) / smaller : 0;
}

export function overlaps(a: Rect, b: Rect): boolean {
  return overlapShare(a, b) > OVERLAP_LIMIT;
}

/**
 * The proposals best first: by similarity, with a bonus for the persons the
 * hints name as possibly on the photo; equal values keep their order. A
 * person already linked elsewhere on the photo is not proposed again.
 */
export function candidateOrder(
  candidates: readonly FaceCandidate[],
  missing: readonly PersonRow[],
  linked: ReadonlySet<Xref> = new Set(),
): FaceCandidate[] {
  const hinted = new Set(missing.map((p) => p.xref));
  const worth = (c: FaceCandidate) => c.similarity + (hinted.has(c.xref) ? HINT_BONUS : 0);
  return candidates.filter((c) => !linked.has(c.xref)).sort((a, b) => worth(b) - worth(a));
}

export function bestCandidate(
  box: TagBox,
  missing: readonly PersonRow[],
  linked: ReadonlySet<Xref> = new Set(),
): FaceCandidate | null {
  return candidateOrder(box.candidates, missing, linked)[0] ?? null;
}

/** A similarity as a whole percentage. */
export function percent(similarity: number): number {
  return Math.round(similarity * 100);
}

export function certaintyWord(similarity: number): 'zeker' | 'waarschijnlijk' | 'misschien' {
  if (similarity >= 0.45) return 'zeker';
  if (similarity >= 0.3) return 'waarschijnlijk';
  return 'misschien';
}

export interface FacesAdded {
  /** Every box, sorted left to right. */
  boxes: TagBox[];
  added: number;
  nextId: number;
}

/**
 * The boxes with a new box for every found face that does not overlap a box
 * the user had before the search; faces found together are not compared with
 * each other. The result is sorted by x (equal x keep their order).
 */
export function addFaces(
  boxes: readonly TagBox[],
  faces: readonly FoundFace[],
  scale: number,
  nextId: number,
  bgModel: boolean,
): FacesAdded {
  const before = boxes.map((b) => toPhotoRect(b, scale));
  const out = [...boxes];
  let id = nextId;
  for (const face of faces) {
    if (before.some((r) => overlaps(face.rect, r))) continue;
    out.push(faceBox(id, face.rect, face.candidates, scale, bgModel));
    id += 1;
  }
  return { boxes: out.sort((a, b) => a.x - b.x), added: id - nextId, nextId: id };
}

export interface FaceSearchResult extends FacesAdded {
  found: number;
  /** Unconfirmed boxes with a name proposal. */
  proposed: number;
}

/**
 * Brings the face index up to date, finds the faces on the photo and adds
 * their boxes. `status` hears each step's text; a failure of either command
 * reaches the caller.
 */
export async function searchFaces(
  commands: FaceCommands,
  photo: { path: string; scale: number },
  boxes: readonly TagBox[],
  nextId: number,
  bgModel: boolean,
  status: (text: string) => void,
  t: Translate,
): Promise<FaceSearchResult> {
  status(t('Gezichtsindex bijwerken (eerste keer kan een paar minuten duren)…'));
  const index = await commands.buildFaceIndex();
  status(t('Gezichten zoeken… (index: {f} gezichten van {p} personen)', { f: index.faces, p: index.persons }));
  const faces = await commands.detectFaces(photo.path);
  const result = addFaces(boxes, faces, photo.scale, nextId, bgModel);
  const proposed = result.boxes.filter((b) => !b.confirmed && b.candidates.length > 0).length;
  return { ...result, found: faces.length, proposed };
}
