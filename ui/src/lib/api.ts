// One wrapper per core command the page sends. A wrapper only names the command
// and its arguments (in the order of its parameters, under the core's keys) and
// hands back the pending answer: no caching, retries or translation. A failure
// arrives as the command's error text.
import { invoke } from './bridge';
import type {
  AboutInfo,
  AskNote,
  AskRequest,
  AskResult,
  BackupResult,
  CropPreview,
  ExportOptions,
  ExportResult,
  FaceIndexInfo,
  FamilyHints,
  FamilyPdfResult,
  FamilyPhotoInfo,
  FamilyPatch,
  FoundFace,
  InitialView,
  MapPointsResult,
  MergeApplyResult,
  MergePreview,
  PackageExportResult,
  PackageOptions,
  PackagePlan,
  PackagePreview,
  PdfHeading,
  IssueRow,
  LoadedPhoto,
  PersonDetail,
  PersonPatch,
  PersonRow,
  PlaceListRow,
  PlaceRow,
  PortraitIn,
  Rect,
  Relation,
  Relationship,
  RenamePair,
  SavedFamilyPhoto,
  SavedPortrait,
  SaveResult,
  ScopeMode,
  Status,
  TagIn,
  TreeView,
  Xref,
} from './types';

export const api = {
  openGedcom: (path: string) => invoke<Status>('open_gedcom', { path }),
  pathsExist: (paths: string[]) => invoke<boolean[]>('paths_exist', { paths }),
  newGedcom: () => invoke<Status>('new_gedcom'),
  /** Without a path the tree is saved over its own file. */
  saveGedcom: (path: string | null = null) => invoke<SaveResult>('save_gedcom', { path }),
  /** True when the tree's file holds what another window or program wrote since it was opened or saved. */
  treeChangedOnDisk: () => invoke<boolean>('tree_changed_on_disk'),
  status: () => invoke<Status>('get_status'),
  stripAges: () => invoke<Status>('strip_ages'),
  mergePreview: (path: string) => invoke<MergePreview>('merge_preview', { path }),
  /** `choice`: the xref of the person of the open tree it is, or null for a new person. */
  mergeResolve: (person: string, choice: Xref | null) => invoke<MergePreview>('merge_resolve', { person, choice }),
  /** The prepared merge again, worded in the language of the moment. */
  mergeCurrent: () => invoke<MergePreview>('merge_current'),
  /** `selected`: the ids of the ticked changes. */
  mergeApply: (selected: string[]) => invoke<MergeApplyResult>('merge_apply', { selected }),
  mergeCancel: () => invoke<unknown>('merge_cancel'),
  /** Answers the path of the written comparison report. */
  mergeReport: () => invoke<string>('merge_report'),
  about: (lang: string) => invoke<AboutInfo>('about', { lang }),
  backup: (date: string) => invoke<BackupResult>('backup', { date }),
  /** Answers null when the two persons share no ancestor in the tree. */
  relationship: (a: Xref, b: Xref) => invoke<Relationship | null>('relationship', { a, b }),
  /** At most six page images of the letter, as PNG data addresses. */
  askPreview: (request: AskRequest) => invoke<string[]>('ask_preview', { request }),
  /** Writes the letter's PDF (and its e-mail file when the request has a mail) into the letters folder beside the tree. */
  /** Makes the letter; with `notes`, the core adds them to the tree as one undo step once the letter is made. */
  askMake: (request: AskRequest, notes: AskNote[] = []) => invoke<AskResult>('ask_make', { request, notes }),
  initialView: () => invoke<InitialView>('initial_view'),
  undo: () => invoke<Status>('undo'),
  redo: () => invoke<Status>('redo'),
  /** The persons matching `query` in list order; with `limit` only the first rows. */
  listPersons: (query: string, limit?: number) =>
    invoke<PersonRow[]>('list_persons', limit === undefined ? { query } : { query, limit }),
  getPerson: (xref: Xref) => invoke<PersonDetail>('get_person', { xref }),
  getPersonRow: (xref: Xref) => invoke<PersonRow>('get_person_row', { xref }),
  updatePerson: (xref: Xref, patch: PersonPatch) => invoke<PersonDetail>('update_person', { xref, patch }),
  /** Answers the new person's xref; relation and target link it to someone at once. */
  /** `family`: for a child, the target's own family it joins; '' for a new one with the target alone. */
  createPerson: (
    given: string,
    surname: string,
    sex: string,
    relation: Relation | null = null,
    target: Xref | null = null,
    family: Xref | null = null,
  ) => invoke<Xref>('create_person', { given, surname, sex, relation, target, family }),
  linkPerson: (relation: Relation, person: Xref, target: Xref, family: Xref | null = null) =>
    invoke<unknown>('link_person', { relation, person, target, family }),
  deletePerson: (xref: Xref) => invoke<string[]>('delete_person', { xref }),
  unlinkChild: (fam: Xref, child: Xref) => invoke<unknown>('unlink_child', { fam, child }),
  unlinkSpouse: (fam: Xref, person: Xref) => invoke<unknown>('unlink_spouse', { fam, person }),
  deleteFamily: (fam: Xref) => invoke<unknown>('delete_family', { fam }),
  updateFamily: (fam: Xref, patch: FamilyPatch) => invoke<unknown>('update_family', { fam, patch }),
  setNote: (owner: Xref, index: number, text: string) => invoke<unknown>('set_note', { owner, index, text }),
  getTree: (xref: Xref, up: number, down: number) => invoke<TreeView>('get_tree', { xref, up, down }),
  validate: () => invoke<IssueRow[]>('validate'),
  /** Answers [number removed, Status]. */
  removeUnused: (xrefs: Xref[]) => invoke<[number, Status]>('remove_unused', { xrefs }),
  mergeDuplicateFamily: (keep: Xref, gone: Xref) => invoke<Status>('merge_duplicate_family', { keep, gone }),
  /** Answers [number merged, Status]. */
  mergeDuplicateFamilies: (pairs: [Xref, Xref][]) => invoke<[number, Status]>('merge_duplicate_families', { pairs }),
  setPrimaryMedia: (owner: Xref, obje: Xref) => invoke<unknown>('set_primary_media', { owner, obje }),
  setMediaPhase: (obje: Xref, phase: string) => invoke<unknown>('set_media_phase', { obje, phase }),
  unlinkMedia: (owner: Xref, obje: Xref) => invoke<unknown>('unlink_media', { owner, obje }),
  /** Copies the file into the tree folder and links it to the owner; a title of null names it after the copy. */
  linkExistingImage: (owner: Xref, source: string, kind: string, title: string | null = null) =>
    invoke<Xref>('link_existing_image', { owner, source, kind, title }),
  /** A data address of the picture, at most `max` pixels on its longer side. */
  thumbnail: (path: string, max = 160) => invoke<string>('get_thumbnail', { path, max }),
  bgModelAvailable: () => invoke<boolean>('bg_model_available'),
  loadPhoto: (path: string) => invoke<LoadedPhoto>('load_photo', { path }),
  /** The rectangle in photo pixels. */
  cropPreview: (path: string, rect: Rect, removeBg: boolean) =>
    invoke<CropPreview>('crop_preview', { path, rect, removeBg }),
  /** `from`: the family photo the portrait is cut from; `phase`: the life phase its record gets in the same step. */
  savePortrait: (
    owner: Xref,
    path: string,
    rect: Rect,
    kind: string,
    removeBg: boolean,
    from: Xref | null = null,
    phase: string | null = null,
  ) => invoke<SavedPortrait>('save_portrait', { owner, path, rect, kind, removeBg, from, phase }),
  listFamilyPhotos: () => invoke<FamilyPhotoInfo[]>('list_family_photos'),
  familyPhotosOf: (xref: Xref) => invoke<FamilyPhotoInfo[]>('family_photos_of', { xref }),
  /**
   * `existing`: the family photo being edited, null for a new one. `portraits` are cut out of the photo in the same
   * step and answered in order in the reply's `portraits`.
   */
  saveFamilyPhoto: (source: string, existing: Xref | null, tags: TagIn[], date: string, portraits: PortraitIn[] = []) =>
    invoke<SavedFamilyPhoto>('save_family_photo', { source, existing, tags, date, portraits }),
  deleteFamilyPhoto: (obje: Xref) => invoke<null>('delete_family_photo', { obje }),
  familyHints: (xrefs: Xref[]) => invoke<FamilyHints>('family_hints', { xrefs }),
  faceModelsAvailable: () => invoke<boolean>('face_models_available'),
  /** Brings the tree's face index up to date with its portraits and tagged family photos. */
  buildFaceIndex: () => invoke<FaceIndexInfo>('build_face_index'),
  detectFaces: (path: string) => invoke<FoundFace[]>('detect_faces', { path }),
  setResidence: (xref: Xref, phase: string, place: string, date: string) =>
    invoke<unknown>('set_residence', { xref, phase, place, date }),
  /** Answers the number of persons changed. */
  setResidences: (xrefs: Xref[], phase: string, place: string, date: string) =>
    invoke<number>('set_residences', { xrefs, phase, place, date }),
  scopePersons: (mode: ScopeMode, xref: Xref, gens: number) => invoke<PersonRow[]>('scope_persons', { mode, xref, gens }),
  /** A date of null keeps each person's residence date as it is. */
  setResidencesKeepingDates: (xrefs: Xref[], phase: string, place: string) =>
    invoke<number>('set_residences', { xrefs, phase, place, date: null }),
  geoDataAvailable: () => invoke<boolean>('geo_data_available'),
  geoLayerPath: (name: string) => invoke<string>('geo_layer_path', { name }),
  placeSuggest: (query: string, hint: string | null = null) => invoke<PlaceRow[]>('place_suggest', { query, hint }),
  nearestPlaces: (lat: number, lon: number) => invoke<PlaceRow[]>('nearest_places', { lat, lon }),
  listPlaces: () => invoke<PlaceListRow[]>('list_places'),
  renamePlaces: (pairs: RenamePair[]) => invoke<number>('rename_places', { pairs }),
  setPlaceOverride: (canonical: string, lat: number, lon: number) =>
    invoke<null>('set_place_override', { canonical, lat, lon }),
  mapPoints: (mode: ScopeMode, xref: Xref, gens: number) => invoke<MapPointsResult>('map_points', { mode, xref, gens }),
  /** One PDF page of a drawing: A4 landscape with the footer, or, with `a4` false, the drawing's own size. */
  /** A drawing on one PDF page; on A4 with a heading above it when one is given. */
  exportSvgPdf: (svg: string, width: number, height: number, outPath: string, a4 = true, heading: PdfHeading | null = null) =>
    invoke<ExportResult>('export_svg_pdf', { svg, width, height, outPath, a4, ...(heading ? { title: heading.title, caption: heading.caption } : {}) }),
  /** The report of the options written to their out_path. */
  exportPdf: (options: ExportOptions) => invoke<ExportResult>('export_pdf', { options }),
  /** The report's first pages as page images (data addresses), six unless asked otherwise. */
  exportPreview: (options: ExportOptions, maxPages = 6) =>
    invoke<string[]>('export_preview', { options, maxPages }),
  /** One family photo's page: written to `outPath`, or with `preview` only shown as page images. */
  exportFamilyPdf: (obje: Xref, outPath: string, preview = false) =>
    invoke<FamilyPdfResult>('export_family_pdf', { obje, outPath, preview }),
  /** The family photos on which a person of the options' scope is tagged, sorted by file name. */
  exportFamilyCandidates: (options: ExportOptions) =>
    invoke<FamilyPhotoInfo[]>('export_family_candidates', { options }),
  /** The summary of a package with these choices; nothing is written. */
  packagePlan: (options: PackageOptions) => invoke<PackagePlan>('package_plan', { options }),
  /** The first pages of the package's first PDF document as page images (data addresses). */
  packagePreview: (options: PackageOptions, maxPages: number) =>
    invoke<PackagePreview>('package_preview', { options, maxPages }),
  /** Writes the package into a ZIP, a new folder or one file. */
  exportPackage: (options: PackageOptions) => invoke<PackageExportResult>('export_package', { options }),
};

export type Api = typeof api;
