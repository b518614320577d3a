// The shapes of the core's answers and arguments that the page reads or builds.

export type Xref = string;

export interface Status {
  path: string | null;
  file_name: string | null;
  dirty: boolean;
  can_undo: boolean;
  can_redo: boolean;
  individuals: number;
  families: number;
  media: number;
  encoding: string;
  migrated: number;
  ages: number;
  v551: boolean;
  /** Changes with every change of the tree (a save too, which may rewrite its header). */
  revision: number;
  /** What the core found in the file while opening it, in the user's language. */
  findings: string[];
}

export interface SaveResult {
  path: string;
  bytes: number;
  backup: string | null;
  converted: string | null;
}

/** The choices of a report: "up" makes a kwartierstaat, "down" a parenteel; the core refuses any other text. */
export interface ExportOptions {
  xref: Xref;
  direction: 'up' | 'down';
  generations: number;
  text: boolean;
  chart: boolean;
  photos: boolean;
  notes: boolean;
  page_mode: 'fit' | 'tile';
  radial?: boolean;
  map?: boolean;
  family_photos?: Xref[];
  out_path?: string;
}

/** The PDF a command wrote: its path as given, its page count and its size in bytes. */
export interface ExportResult {
  path: string;
  pages: number;
  bytes: number;
}

/** What an A4 drawing's page says above it: a title and a sentence, as the screen shows them. */
export interface PdfHeading {
  title: string;
  caption: string;
}

/** A family photo's page: the written file (path empty and bytes 0 for a preview) and its page images. */
export type FamilyPdfResult = [ExportResult, string[]];

export interface BackupResult {
  path: string;
  bytes: number;
  media: number;
  skipped: string[];
}

export interface PersonRow {
  xref: Xref;
  given: string;
  surname: string;
  /** "Jr.", "III": only when the name has one. */
  suffix?: string;
  sex: string;
  birth: string;
  death: string;
  /** The years of the two dates as the core reads them, in every calendar. */
  birth_year: number | null;
  death_year: number | null;
  photo: string | null;
}

export interface EventSummary {
  date: string;
  place: string;
}

export interface DetailEvent extends EventSummary {
  tag: string;
  label: string;
  /** The year of the date as the core reads it, in every calendar. */
  year: number | null;
}

export interface MediaItem {
  xref: Xref;
  file: string;
  path: string;
  exists: boolean;
  title: string;
  kind: string;
  form: string;
  primary: boolean;
  original: string | null;
  phase: string;
  image: boolean;
}

export interface ParentFamily {
  fam: Xref;
  father: PersonRow | null;
  mother: PersonRow | null;
  siblings: PersonRow[];
  /** The family a single line of parents shows (the birth family), as in the tree and the kwartierstaat. */
  birth: boolean;
}

export interface SpouseFamily {
  fam: Xref;
  spouse: PersonRow | null;
  marriage: EventSummary;
  divorce: EventSummary;
  children: PersonRow[];
}

export interface Residence {
  phase: string;
  date: string;
  place: string;
}

export interface PersonDetail {
  xref: Xref;
  given: string;
  surname: string;
  /** "Jr.", "III": only when the name has one. */
  suffix?: string;
  nick: string;
  sex: string;
  events: DetailEvent[];
  notes: { index: number; text: string }[];
  media: MediaItem[];
  parents: ParentFamily[];
  families: SpouseFamily[];
  residences: Residence[];
  raw: string;
}

export interface EventPatch {
  tag: string;
  date: string;
  place: string;
}

export interface PersonPatch {
  given: string;
  surname: string;
  nick: string;
  sex: string;
  events: EventPatch[];
}

export interface FamilyPatch {
  marriage_date: string;
  marriage_place: string;
  divorce_date: string;
  divorce_place: string;
}

export interface TreePerson {
  xref: Xref;
  given: string;
  surname: string;
  /** "Jr.", "III": only when the name has one. */
  suffix?: string;
  sex: string;
  birth: string;
  death: string;
  photo: string | null;
  phase_photos: Record<string, string>;
}

export interface AncestorEntry {
  kekule: number;
  person: TreePerson;
  marriage: string;
}

export interface TreeFamily {
  fam: Xref;
  spouse: TreePerson | null;
  marriage: string;
  children: TreeNode[];
}

export interface TreeNode {
  person: TreePerson;
  families: TreeFamily[];
}

export interface TreeView {
  root: TreePerson;
  ancestors: AncestorEntry[];
  descendants: TreeNode;
}

/** Two persons related through their nearest common ancestor. */
export interface Relationship {
  a: TreePerson;
  b: TreePerson;
  /** May be `a` or `b` itself. */
  ancestor: TreePerson;
  /** The ancestor's partner when that partner is a common ancestor at the same distances. */
  spouse: TreePerson | null;
  /** From the ancestor's child down to `a`, ending with `a`; empty when `a` is the ancestor. */
  line_a: TreePerson[];
  line_b: TreePerson[];
  gen_a: number;
  gen_b: number;
  /** Further common ancestors at the same total distance (pedigree collapse). */
  others: number;
}

/** One row of what is already known of a person asked about; an empty value is still to be found. */
export interface AskFact {
  label: string;
  value: string;
}

/** One questionnaire sheet of an enquiry letter. */
export interface AskPerson {
  /** Printed only when the letter asks about more than one person. */
  title: string;
  /** Path of an image shown beside the facts, or null for none. */
  portrait: string | null;
  facts: AskFact[];
  questions: string[];
}

export interface AskPhoto {
  path: string;
  /** The question printed under the photo. */
  caption: string;
}

export interface AskKinBox {
  name: string;
  /** A smaller second line; empty prints none. */
  note: string;
}

/** The relationship section: a finished SVG drawing, or the boxes when `svg` is blank. */
export interface AskKin {
  top: AskKinBox;
  left: AskKinBox[];
  right: AskKinBox[];
  caption: string;
  svg: string;
  /** The drawing's size in its own units. */
  w: number;
  h: number;
}

/** The covering letter on paper. */
export interface AskLetter {
  sender: string[];
  recipient: string[];
  date: string;
  body: string;
}

/** The e-mail that carries the letter's PDF. */
export interface AskMail {
  to_name: string;
  to_email: string;
  subject: string;
  body: string;
}

/** Section headings of the letter: `facts`, `kin`, `questions`, `answer`, `photos`. */
export type AskLabels = Record<string, string>;

/** A whole enquiry, worded by the interface; the core only lays it out and files it. */
export interface AskRequest {
  lang: string;
  /** Name of the letters folder beside the tree file. */
  folder: string;
  /** Base name of the PDF and e-mail files, without extension. */
  file_stem: string;
  title: string;
  subtitle: string;
  persons: AskPerson[];
  kin: AskKin | null;
  photos: AskPhoto[];
  labels: AskLabels;
  /** The reply line in every page footer. */
  contact: string;
  letter: AskLetter | null;
  mail: AskMail | null;
}

/** A note `ask_make` adds to the record `owner`, after its existing notes. */
export interface AskNote {
  owner: Xref;
  text: string;
}

/** What `ask_make` wrote. */
export interface AskResult {
  folder: string;
  pdf: string;
  /** Null when the request had no mail. */
  eml: string | null;
  pages: number;
}

export type Severity = 'error' | 'warning' | 'info' | string;

export interface IssueRow {
  code: string;
  xref: Xref;
  name: string;
  severity: Severity;
  message: string;
  refs: Xref[];
}

export interface InitialView {
  tab: string | null;
  person: Xref | null;
  merge: string | null;
  kin: Xref | null;
  ask: Xref | null;
  lang: string | null;
}

export interface AboutInfo {
  product: string;
  version: string;
  site: string;
  notices: string;
}

export type Relation = 'child_of' | 'parent_of' | 'spouse_of' | 'sibling_of';
export type ScopeMode = 'person' | 'family' | 'ancestors' | 'descendants' | 'all';

/** A gazetteer place as the core hands it out (suggestions, nearest places, proposals). */
export interface PlaceRow {
  canonical: string;
  postcode: string | null;
  name: string;
  region: string;
  country: string;
  lat: number | null;
  lon: number | null;
  exact: boolean;
  distance_km: number | null;
  former: string | null;
  /** The one place the text can mean: a certain proposal, or a first suggestion that Enter takes. */
  certain: boolean;
}

export type PlaceStatus = 'zeker' | 'ok' | 'keuze' | 'geen';

/** One distinct place text of the tree, as the places view lists it. */
export interface PlaceListRow {
  raw: string;
  count: number;
  canonical: boolean;
  has_coords: boolean;
  proposal: PlaceRow | null;
  alternatives: PlaceRow[];
  status: PlaceStatus;
}

export interface RenamePair {
  from: string;
  to: string;
  former: string | null;
}

export type LifePhaseKey = 'geboorte' | 'youth' | 'adult' | 'senior' | 'overleden';

export interface MapPoint {
  person: PersonRow;
  phase: LifePhaseKey;
  /** The place text as documents print it: its non-empty parts joined by ", ". */
  place: string;
  /** The place the point lies at, as the text names it: "London" for "Buckingham, Palace, London, England". */
  name: string;
  date: string;
  lat: number;
  lon: number;
}

/** A place text without a point: the text as printed, its stations, and their number per life phase. */
export type MissingPlace = [string, number, Partial<Record<LifePhaseKey, number>>];

export interface MapPointsResult {
  points: MapPoint[];
  missing: MissingPlace[];
  persons: number;
}

/**
 * A rectangle: its top left corner, width and height. The photo commands take
 * and give it in pixels of the photo file itself (not of a preview).
 */
export interface Rect {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** A photo opened in the photos view's editor. */
export interface LoadedPhoto {
  path: string;
  width: number;
  height: number;
  /** Preview pixels per photo pixel. */
  scale: number;
  /** Data address of the preview. */
  preview: string;
}

export interface CropPreview {
  original: string;
  /** Without its background; null when that was not asked for. */
  cutout: string | null;
}

export interface SavedPortrait {
  file: string;
  obje: Xref;
}

/** When a photo of the tagged persons can have been taken; a missing year is null. */
export interface YearEstimate {
  from: number | null;
  to: number | null;
  conflict: boolean;
}

export interface PhotoTag {
  person: PersonRow;
  rect: Rect;
}

/** One family photo: an OBJE record of kind FAMILY_PHOTO with its tagged persons. */
export interface FamilyPhotoInfo {
  xref: Xref;
  file: string;
  path: string;
  exists: boolean;
  title: string;
  date: string;
  width: number;
  height: number;
  tags: PhotoTag[];
  estimate: YearEstimate;
  quality: string[];
  /** Relatives of the tagged persons who may also be on the photo. */
  missing: PersonRow[];
}

/** One tagged person as save_family_photo takes it. */
export interface TagIn {
  xref: Xref;
  rect: Rect;
}

/** A portrait cut out of a family photo as save_family_photo saves it. */
export interface PortraitIn {
  xref: Xref;
  rect: Rect;
  kind: string;
  removeBg: boolean;
}

/** A saved family photo with the portraits cut out with it, in the order asked. */
export interface SavedFamilyPhoto extends FamilyPhotoInfo {
  portraits: SavedPortrait[];
}

/** The estimate, and the relatives possibly also on the photo. */
export type FamilyHints = [YearEstimate, PersonRow[]];

export interface FaceCandidate {
  xref: Xref;
  similarity: number;
}

export interface FoundFace {
  /** The square offered as the portrait's crop. */
  rect: Rect;
  /** The detector's own box and how sure it is (0.6 to 1). */
  face: Rect;
  score: number;
  /** Highest similarity first. */
  candidates: FaceCandidate[];
}

export interface FaceIndexInfo {
  faces: number;
  added: number;
  persons: number;
}

export type MatchKind = 'uid' | 'exact' | 'fuzzy' | 'ambiguous' | 'new';

export type ChangeKind =
  | 'new_record'
  | 'add'
  | 'conflict'
  | 'refine'
  | 'media'
  | 'media_better'
  | 'link'
  | 'missing'
  | 'source';

/** One change a merge would make; its id stays the same when the comparison is run again. */
export interface MergeChange {
  id: string;
  kind: ChangeKind;
  label: string;
  before: string;
  after: string;
  default_on: boolean;
  /** Ids of the changes it cannot go without. */
  requires: string[];
  note: string | null;
}

export interface MatchCandidate {
  xref: Xref;
  label: string;
  score: number;
  reasons: string[];
}

/** A person of the other file, with its match in the open tree. */
export interface MergePerson {
  id: string;
  incoming: string;
  label: string;
  mine: Xref | null;
  /** Empty when there is no match. */
  mine_label: string;
  kind: MatchKind;
  score: number;
  reasons: string[];
  candidates: MatchCandidate[];
  changes: MergeChange[];
}

export interface MergeFamily {
  id: string;
  label: string;
  mine: Xref | null;
  changes: MergeChange[];
}

export interface MergeStats {
  persons: number;
  families: number;
  media: number;
  matched: number;
  unchanged: number;
  changed: number;
  new_persons: number;
  ambiguous: number;
  additions: number;
  conflicts: number;
  refinements: number;
  families_changed: number;
  families_new: number;
  media_new: number;
  media_duplicates: number;
  media_missing: number;
}

/** Records of one tag in the other file that a merge does not take over. */
export interface DroppedRecords {
  tag: string;
  count: number;
  label: string;
}

export interface MergePreview {
  source: string;
  program: string;
  encoding: string;
  ged_version: string;
  stats: MergeStats;
  persons: MergePerson[];
  families: MergeFamily[];
  dropped: DroppedRecords[];
  new_places: string[];
  warnings: string[];
}

export interface MergeApplyResult {
  applied: number;
  new_persons: number;
  new_families: number;
  media_copied: number;
  skipped_dependency: number;
  /** The copy of the tree made before applying. */
  snapshot: string | null;
  report: string | null;
  lines: string[];
}

/** What the PDF part of a package shows. */
export interface PdfPart {
  text: boolean;
  chart: boolean;
  photos: boolean;
  radial: boolean;
  map: boolean;
  page_mode: 'fit' | 'tile';
  /** Family photos (OBJE xrefs) that get a page. */
  family_photos: Xref[];
}

export type PackageScope = 'all' | 'person' | 'family' | 'ancestors' | 'descendants' | 'both';
export type LivingChoice = 'show' | 'private' | 'omit';
export type PackageTarget = 'zip' | 'folder' | 'file';

/** Every choice of one export, sent with each package command. */
export interface PackageOptions {
  scope: PackageScope;
  /** The starting person; empty for "all". */
  xref: Xref;
  /** 0: all generations. */
  generations: number;
  spouses: boolean;
  siblings: boolean;
  living: LivingChoice;
  notes: boolean;
  pdf: boolean;
  ged551: boolean;
  ged7: boolean;
  html: boolean;
  /** The `_KIND` values whose media travel along. */
  kinds: string[];
  primary_only: boolean;
  originals: boolean;
  pdf_opts: PdfPart;
  target: PackageTarget;
  out_path: string;
  base_name: string;
}

export interface PackageFamilyPhoto {
  xref: Xref;
  title: string;
  date: string;
  /** Persons of the package tagged on it, living ones shielded not counted. */
  tagged: number;
}

/** A box chart too large for one readable page, cut along its lines: the pieces and the pages they fill. */
export interface CutChart {
  pieces: number;
  pages: number;
}

/** The first pages of a package's first PDF, and the page count of the whole of it (estimated when not `whole`). */
export interface PackagePreview {
  images: string[];
  pages: number;
  whole: boolean;
  /** The box chart of the whole PDF when "fit" had to cut it. */
  cut_chart: CutChart | null;
}

/** A package planned, before anything is written. */
export interface PackagePlan {
  persons: number;
  families: number;
  /** Living persons shown with their name only. */
  private: number;
  /** Living persons left out. */
  omitted: number;
  media: number;
  media_bytes: number;
  /** Media items that carry the original of a cropped file. */
  originals: number;
  /** Names inside the package of the media files not on disk. */
  missing: string[];
  /** Media values, as written, that name files outside the tree folder: never packed. */
  left_out: string[];
  base: string;
  files: string[];
  pdf_generations: number;
  depth: number;
  /** The starting person is living and shown with the name only. */
  root_private: boolean;
  family_photos: PackageFamilyPhoto[];
}

/** What an export wrote. */
export interface PackageExportResult {
  /** The ZIP file, the new package folder or the one file. */
  path: string;
  /** The generated files in the order written; media files are not listed. */
  files: string[];
  media: number;
  /** Generated files plus media, before compression. */
  bytes: number;
  /** Media values, as written, that name files outside the tree folder: not packed. */
  left_out: string[];
  /** The PDFs whose box chart "fit" had to cut. */
  cut_charts: (CutChart & { file: string })[];
}
