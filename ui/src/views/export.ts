// The export view's choices and what follows from them: the stored set, the
// options every package command receives, the plan summary's lines, the
// dialog an export asks for and the texts of sizes, notices and page counts.
// Everything here is pure, so that the view only wires it to the commands.
import type { FileDialogOptions } from '../lib/bridge';
import { plural, translate as t, type TextValues } from '../lib/i18n.svelte';
import type {
  CutChart,
  FamilyPhotoInfo,
  LivingChoice,
  PackageOptions,
  PackagePlan,
  PackagePreview,
  PackageScope,
  PackageTarget,
  Xref,
} from '../lib/types';

export const CHOICES_KEY = 'virelda.export';
export const PREVIEW_PAGES = 40;
// The pages asked for first, shown while the others are made: those that
// fill the view.
export const FIRST_PREVIEW_PAGES = 2;
export const PLAN_DELAY_MS = 250;
export const PREVIEW_DELAY_MS = 600;
export const ZOOM_MIN = 0.3;
export const ZOOM_MAX = 4;

export const EXPORT_SCOPES: readonly { id: PackageScope; label: string; tip: string }[] = [
  { id: 'all', label: 'Iedereen', tip: 'het hele bestand' },
  { id: 'person', label: 'Eén persoon', tip: 'alleen het vertrekpunt' },
  { id: 'family', label: 'Gezin', tip: 'ouders, broers en zussen, partners, kinderen' },
  { id: 'ancestors', label: 'Voorouders', tip: 'kwartierstaat' },
  { id: 'descendants', label: 'Nakomelingen', tip: 'parenteel' },
  { id: 'both', label: 'Voorouders + nakomelingen', tip: 'beide richtingen' },
];

export const EXPORT_MEDIA_KINDS: readonly { id: string; label: string }[] = [
  { id: 'PORTRAIT', label: 'Portretten' },
  { id: 'MEMORIAL_CARD', label: 'Doodsprentjes' },
  { id: 'GRAVESTONE', label: 'Grafstenen' },
  { id: 'HISTORICAL_DOCUMENT', label: 'Historische documenten' },
  { id: 'FAMILY_PHOTO', label: "Familiefoto's" },
];

export const LIVING_CHOICES: readonly { id: LivingChoice; label: string }[] = [
  { id: 'show', label: 'Tonen' },
  { id: 'private', label: 'Alleen de naam' },
  { id: 'omit', label: 'Weglaten' },
];

export const PAGE_MODES: readonly { id: 'fit' | 'tile'; label: string }[] = [
  { id: 'fit', label: 'Schalen naar één pagina' },
  { id: 'tile', label: 'Tegelen over meerdere A4\'s' },
];

export interface PdfChoices {
  text: boolean;
  chart: boolean;
  photos: boolean;
  radial: boolean;
  map: boolean;
  page_mode: 'fit' | 'tile';
}

/** The choices kept between runs, in the order they are stored. */
export interface ExportChoices {
  scope: PackageScope;
  /** The generation field: a number, or null while it is empty. */
  gens: number | null;
  allGens: boolean;
  spouses: boolean;
  siblings: boolean;
  living: LivingChoice;
  notes: boolean;
  pdf: boolean;
  ged551: boolean;
  ged7: boolean;
  html: boolean;
  kinds: string[];
  primary_only: boolean;
  originals: boolean;
  pdf_opts: PdfChoices;
  target: 'zip' | 'folder';
}

export function defaultChoices(): ExportChoices {
  return {
    scope: 'ancestors',
    gens: 5,
    allGens: false,
    spouses: false,
    siblings: false,
    living: 'show',
    notes: true,
    pdf: true,
    ged551: false,
    ged7: false,
    html: false,
    kinds: EXPORT_MEDIA_KINDS.map((kind) => kind.id),
    primary_only: false,
    originals: false,
    pdf_opts: { text: true, chart: true, photos: true, radial: true, map: true, page_mode: 'fit' },
    target: 'zip',
  };
}

type ChoiceStorage = Pick<Storage, 'getItem' | 'setItem'>;

function localStore(): ChoiceStorage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** `value` when it is one of the ids of `list`, else `fallback`. */
function oneOf<T extends string>(value: unknown, list: readonly { id: T }[], fallback: T): T {
  return list.some((item) => item.id === value) ? (value as T) : fallback;
}

/**
 * The stored choices laid over the defaults member by member (pdf_opts over the
 * default pdf_opts); nothing stored or unreadable JSON gives the defaults. A
 * stored scope, living choice or page mode the view does not offer takes its
 * default, since the core refuses any text it does not know.
 */
export function loadChoices(from: ChoiceStorage | null = localStore()): ExportChoices {
  const choices = defaultChoices();
  let stored: unknown;
  try {
    stored = JSON.parse(from?.getItem(CHOICES_KEY) ?? 'null');
  } catch {
    return choices;
  }
  if (!isRecord(stored)) return choices;
  const { pdf_opts: storedPdf, target, ...rest } = stored;
  const merged = { ...choices, ...rest } as ExportChoices;
  merged.pdf_opts = { ...choices.pdf_opts, ...(isRecord(storedPdf) ? storedPdf : {}) } as PdfChoices;
  merged.target = target === 'folder' ? 'folder' : 'zip';
  merged.scope = oneOf(merged.scope, EXPORT_SCOPES, choices.scope);
  merged.living = oneOf(merged.living, LIVING_CHOICES, choices.living);
  merged.pdf_opts.page_mode = oneOf(merged.pdf_opts.page_mode, PAGE_MODES, choices.pdf_opts.page_mode);
  merged.kinds = Array.isArray(merged.kinds) ? [...merged.kinds] : choices.kinds;
  return merged;
}

/** Stores the whole set; a storage that refuses only costs the next run's memory. */
export function saveChoices(choices: ExportChoices, to: ChoiceStorage | null = localStore()): void {
  const p = choices.pdf_opts;
  const ordered = {
    scope: choices.scope,
    gens: choices.gens,
    allGens: choices.allGens,
    spouses: choices.spouses,
    siblings: choices.siblings,
    living: choices.living,
    notes: choices.notes,
    pdf: choices.pdf,
    ged551: choices.ged551,
    ged7: choices.ged7,
    html: choices.html,
    kinds: choices.kinds,
    primary_only: choices.primary_only,
    originals: choices.originals,
    pdf_opts: { text: p.text, chart: p.chart, photos: p.photos, radial: p.radial, map: p.map, page_mode: p.page_mode },
    target: choices.target,
  };
  try {
    to?.setItem(CHOICES_KEY, JSON.stringify(ordered));
  } catch {
    // Kept for this visit only.
  }
}

export const needsRoot = (c: ExportChoices): boolean => c.scope !== 'all';
export const isLineage = (c: ExportChoices): boolean =>
  c.scope === 'ancestors' || c.scope === 'descendants' || c.scope === 'both';
export const fileFormats = (c: ExportChoices): boolean => c.ged551 || c.ged7 || c.html;
export const anyFormat = (c: ExportChoices): boolean => c.pdf || fileFormats(c);
/** One ZIP holding GEDCOM 7 alone is a GEDZIP. */
export const isGedzip = (c: ExportChoices): boolean =>
  c.target === 'zip' && c.ged7 && !c.pdf && !c.ged551 && !c.html;

/** A folder target whose plan holds exactly one file and no media writes that one file. */
export function isSingleFile(c: ExportChoices, plan: PackagePlan | null): boolean {
  return c.target === 'folder' && plan !== null && plan.files.length === 1 && plan.media === 0;
}

/** The plan's family photos that are ticked, in the plan's order. */
export function chosenFamilyPhotos(plan: PackagePlan | null, picks: ReadonlyMap<Xref, boolean>): Xref[] {
  return (plan?.family_photos ?? []).filter((photo) => picks.get(photo.xref) === true).map((photo) => photo.xref);
}

/** 0 for all generations, else at least 1 (an empty field too). */
export function generationsOf(c: ExportChoices): number {
  if (c.allGens) return 0;
  return Math.max(1, Math.trunc(c.gens ?? 0) || 0);
}

export function packageOptions(
  c: ExportChoices,
  xref: Xref | null,
  baseName: string,
  target: PackageTarget,
  outPath: string,
  familyPhotos: Xref[],
): PackageOptions {
  return {
    scope: c.scope,
    xref: xref ?? '',
    generations: generationsOf(c),
    spouses: c.spouses,
    siblings: c.siblings,
    living: c.living,
    notes: c.notes,
    pdf: c.pdf,
    ged551: c.ged551,
    ged7: c.ged7,
    html: c.html,
    kinds: [...c.kinds],
    primary_only: c.primary_only,
    originals: c.originals,
    pdf_opts: { ...c.pdf_opts, family_photos: [...familyPhotos] },
    target,
    out_path: outPath,
    base_name: baseName.trim(),
  };
}

/** Ticking adds the kind at the end (once); unticking removes it. */
export function withKind(kinds: readonly string[], kind: string, on: boolean): string[] {
  if (!on) return kinds.filter((k) => k !== kind);
  return kinds.includes(kind) ? [...kinds] : [...kinds, kind];
}

/**
 * The picks over the plan's family photos, each keeping its value (false when
 * new); the same map when the plan lists the same photos.
 */
export function carriedPicks(
  picks: ReadonlyMap<Xref, boolean>,
  plan: PackagePlan,
): ReadonlyMap<Xref, boolean> {
  const xrefs = plan.family_photos.map((photo) => photo.xref);
  if (xrefs.length === picks.size && xrefs.every((xref) => picks.has(xref))) return picks;
  return new Map(xrefs.map((xref) => [xref, picks.get(xref) ?? false]));
}

/** A byte count as "{x} MB" from a mebibyte on, else as "{k} kB" (at least 1). */
export function sizeText(bytes: number): string {
  if (bytes >= 1024 * 1024) return `${(bytes / 1024 / 1024).toFixed(1)} MB`;
  return `${Math.max(1, Math.round(bytes / 1024))} kB`;
}

/** The plan's one summary line. */
export function planLine(plan: PackagePlan, withFiles: boolean): string {
  let line = `${plural(plan.persons, '{n} persoon', '{n} personen')}, ${plural(plan.families, '{n} gezin', '{n} gezinnen')} `;
  if (plan.private !== 0) line += `· ${t('{n} afgeschermd', { n: plan.private })} `;
  if (plan.omitted !== 0) line += `· ${t('{n} weggelaten', { n: plan.omitted })} `;
  if (withFiles) {
    line += `· ${plural(plan.media, '{n} foto of document', "{n} foto's en documenten")}`;
    if (plan.originals !== 0) line += ` (+ ${plural(plan.originals, '{n} origineel', '{n} originelen')})`;
    line += `, ${sizeText(plan.media_bytes)}`;
  }
  return line.trimEnd();
}

/** The files not found, at most three named; empty when none is missing. */
export function missingLine(missing: readonly string[]): string {
  if (missing.length === 0) return '';
  const head = plural(
    missing.length,
    '{n} bestand niet gevonden (gaat niet mee):',
    '{n} bestanden niet gevonden (gaan niet mee):',
  );
  return `${head} ${missing.slice(0, 3).join(', ')}${missing.length > 3 ? ', …' : ''}`;
}

/** How many of the values outside the tree folder the view names. */
export const LEFT_OUT_SHOWN = 10;

/**
 * The media values that name files outside the tree folder, which no package
 * takes: the line above them, the first of them, and how many more there are.
 */
export function leftOutList(values: readonly string[]): { head: string; shown: string[]; more: number } {
  const head = plural(
    values.length,
    '{n} bestand buiten de map van de stamboom gaat niet mee:',
    '{n} bestanden buiten de map van de stamboom gaan niet mee:',
  );
  return { head, shown: values.slice(0, LEFT_OUT_SHOWN), more: Math.max(0, values.length - LEFT_OUT_SHOWN) };
}

/** The muted description after a PDF's name. */
export function pdfDescription(scope: PackageScope): string {
  if (scope === 'both') return t('kwartierstaat én parenteel, om af te drukken');
  if (scope === 'ancestors') return t('kwartierstaat, om af te drukken');
  if (scope === 'descendants') return t('parenteel, om af te drukken');
  return t('personenregister, om af te drukken');
}

/**
 * The page count beside the preview's heading: the document's own count, or
 * about so many when the preview typeset only its first pages, and how many
 * of them are shown when that is not all.
 */
/** Whether the document has pages the view shows that this preview has not drawn yet. */
export function morePagesToShow(preview: PackagePreview): boolean {
  return preview.images.length < Math.min(preview.pages, PREVIEW_PAGES);
}

export function pageCountText(preview: PackagePreview, scope: PackageScope): string {
  const shown = preview.images.length;
  let text = preview.whole ? plural(preview.pages, '{n} pagina', "{n} pagina's") : t("ongeveer {n} pagina's", { n: preview.pages });
  if (shown < preview.pages) text += `, ${t('eerste {n}', { n: shown })}`;
  if (scope === 'both') text += `, ${t('kwartierstaat')}`;
  return text;
}

/** Why the chart takes more than one page, when "fit" had to cut it: too large for one readable page. */
export function cutChartText(cut: CutChart): string {
  return cut.pages === 1
    ? t('De grafiek is te groot voor één leesbare pagina en wordt in {n} stukken gedrukt, samen op één pagina.', { n: cut.pieces })
    : t("De grafiek is te groot voor één leesbare pagina en wordt in {n} stukken gedrukt, op {p} pagina's.", {
        n: cut.pieces,
        p: cut.pages,
      });
}

export function zoomIn(zoom: number): number {
  return Math.min(ZOOM_MAX, zoom * 1.2);
}

export function zoomOut(zoom: number): number {
  return Math.max(ZOOM_MIN, zoom / 1.2);
}

/** Ctrl + wheel: up (negative delta) enlarges by 1.1, down shrinks by it. */
export function wheelZoom(zoom: number, deltaY: number): number {
  const next = deltaY < 0 ? zoom * 1.1 : zoom / 1.1;
  return Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, next));
}

/** The notice after an export, with its values. */
export function exportNotice(files: number, media: number): [string, TextValues] {
  if (media !== 0) {
    return [files === 1 ? "Export klaar: {n} bestand en {m} foto's" : "Export klaar: {n} bestanden en {m} foto's", { n: files, m: media }];
  }
  return [files === 1 ? 'Export klaar: {n} bestand' : 'Export klaar: {n} bestanden', { n: files }];
}

/** What "Exporteren…" asks for: a file to save (with the target sent) or a folder. */
export type ExportDialog =
  | { kind: 'save'; target: PackageTarget; options: FileDialogOptions }
  | { kind: 'folder'; target: PackageTarget; options: FileDialogOptions };

export function exportDialog(c: ExportChoices, plan: PackagePlan): ExportDialog {
  const base = plan.base || 'Virelda';
  if (c.target === 'zip') {
    const options: FileDialogOptions = isGedzip(c)
      ? { defaultPath: `${base}.gdz`, filters: [{ name: t('GEDZIP (GEDCOM 7 met media)'), extensions: ['gdz'] }] }
      : { defaultPath: `${base}.zip`, filters: [{ name: 'ZIP', extensions: ['zip'] }] };
    return { kind: 'save', target: 'zip', options };
  }
  if (isSingleFile(c, plan)) {
    const only = plan.files[0];
    const name = only === 'index.html' ? `${base}.html` : only;
    const dot = name.lastIndexOf('.');
    const extension = dot < 0 ? '' : name.slice(dot + 1);
    return {
      kind: 'save',
      target: 'file',
      options: { defaultPath: name, filters: [{ name: extension.toUpperCase(), extensions: [extension] }] },
    };
  }
  return { kind: 'folder', target: 'folder', options: { title: t('Kies de map; de export komt in een nieuwe submap') } };
}

/** A family photo in the one-photo card's list. */
export function familyPhotoLabel(photo: FamilyPhotoInfo): string {
  const count = t('{n} pers.', { n: photo.tags.length });
  return `${photo.title || photo.file} (${count}${photo.date ? `, ${photo.date}` : ''})`;
}

/** The family photo chosen after a refresh of the list: the same one while it is there, else the first. */
export function keptFamilyChoice(choice: Xref, photos: readonly FamilyPhotoInfo[]): Xref {
  if (choice && photos.some((photo) => photo.xref === choice)) return choice;
  return photos[0]?.xref ?? '';
}
